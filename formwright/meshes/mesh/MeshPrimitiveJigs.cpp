/*
 * Builds the sphere, torus and wedge meshes, first as previews and then for the drawing. While the
 * user drags, update rebuilds the mesh at smoothness 0; on posting it is rebuilt at the chosen
 * level and handed over by postMesh. Until then the jig owns the mesh, and its destructor drops
 * what is left. Division counts are read from the DIVMESH variables at every build.
 */
#include "meshes/mesh/MeshPrimitiveJigs.h"

#include <cmath>

#include "core/MeshLevel.h"
#include "host/Ucs.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/ThrDimenComnFun.h"

namespace {

using Fun = CTvThrDimenComnFun;

void dropMesh(OdDbSubDMesh*& mesh) {
  OdDbEntity* entity = mesh;
  Fun::deleteOrCloseEntity(entity, false);
  mesh = nullptr;
}

// Posts the jig's mesh: the drawing takes it, or it is deleted; either way
// the jig no longer holds it.
OdDbObjectId postMesh(OdDbSubDMesh*& mesh) {
  OdDbEntity* entity = mesh;
  OdDbObjectId id = tvutads::postToDb(entity, nullptr, nullptr, true);
  mesh = static_cast<OdDbSubDMesh*>(entity);
  return id;
}

// A wedge extent the mesh can be built with: a vanishing one is kept just
// above zero.
double wedgeExtent(double v) {
  return std::fabs(v) < 1.0000001e-6 ? 2.0000002e-6 : std::fabs(v);
}

OdGePoint3d toUcs(const OdGePoint3d& p) {
  qv_point from = {p.x, p.y, p.z}, to;
  // The last argument false converts a position, which takes the UCS origin into account, rather
  // than a displacement.
  qvdbWcs2Ucs(from, to, false);
  return OdGePoint3d(to[0], to[1], to[2]);
}

}  // namespace

CTvMeshSphereJig::~CTvMeshSphereJig() {
  dropMesh(mesh);
}

OdResult CTvMeshSphereJig::buildMesh(int level) {
  OdResult result = mesh->setSphere(radius, divisionCount(L"DIVMESHSPHEREAXIS"), divisionCount(L"DIVMESHSPHEREHEIGHT"), level);
  return result == eOk ? mesh->transformBy(placeMatrix) : result;
}

bool CTvMeshSphereJig::update() {
  if (!mesh)
    return false;
  // A sphere can't be built without a radius, so the mesh is hidden until there is one and the
  // drag goes on.
  if (radius <= 1e-6) {
    mesh->setVisibility(OdDb::kInvisible);
    return true;
  }
  mesh->setVisibility(OdDb::kVisible);
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  Fun::getUcsPosAndDir(origin, x, y, z);
  // The sphere takes its axes from the UCS but its position from the picked center, not from the
  // UCS origin.
  placeMatrix.setCoordSystem(center, x, y, z);
  buildMesh(0);
  return true;
}

OdDbObjectId CTvMeshSphereJig::postSphere() {
  const short level = meshSmoothLevel(smoothLevel);
  // The build comes last, so a missing mesh or a bad level ends with a null id before the mesh is
  // touched.
  if (!mesh || !Fun::isRightMeshSmoothLevel(level, true) || buildMesh(level) != eOk)
    return OdDbObjectId();
  return postMesh(mesh);
}

CTvMeshTorusJig::~CTvMeshTorusJig() {
  dropMesh(mesh);
}

// The ratio is the tube's radius over the torus's: a tube of 5 on a torus of 20 gives 0.25.
OdResult CTvMeshTorusJig::buildMesh(double ratio, int level) {
  OdResult result = mesh->setTorus(torusRadius, divisionCount(L"DIVMESHTORUSPATH"), divisionCount(L"DIVMESHTORUSSECTION"),
                                   ratio, 0.0, level);
  if (result == eOk)
    placeEntity(mesh);
  return result;
}

bool CTvMeshTorusJig::update() {
  // Until beginSolidPreview runs there is no mesh, and the base class draws its circle.
  if (!solidShown)
    return CTvToruscmdJig::update();
  if (!mesh)
    return false;
  // A tube radius still at zero gets a ratio of 0.001, so that a thin ring shows. postTorus passes
  // the true ratio instead.
  buildMesh(tubeRadius < 1e-20 ? 0.001 : tubeRadius / torusRadius, 0);
  return true;
}

OdDbEntity* CTvMeshTorusJig::entity() const {
  return solidShown ? static_cast<OdDbEntity*>(mesh) : previewCircle;
}

bool CTvMeshTorusJig::beginSolidPreview() {
  delete previewCircle;
  // Cleared so that the deleted circle isn't used or freed again; from here on entity() returns
  // the mesh.
  previewCircle = nullptr;
  solidShown = true;
  mesh = new OdDbSubDMesh;
  return mesh != nullptr;
}

bool CTvMeshTorusJig::postTorus() {
  if (!mesh)
    return false;
  smoothLevel = storedMeshSmoothLevel();
  const short level = meshSmoothLevel(smoothLevel);
  // A torus the mesh can't be made of (no ring) posts nothing rather than
  // what the preview last held.
  if (!Fun::isRightMeshSmoothLevel(level, true) || buildMesh(tubeRadius / torusRadius, level) != eOk)
    return false;
  return !postMesh(mesh).isNull();
}

CTvMeshWedgeJig::~CTvMeshWedgeJig() {
  dropMesh(mesh);
}

int CTvMeshWedgeJig::createEntity() {
  smoothLevel = storedMeshSmoothLevel();
  calledFromLisp = tvutads::isCalledLispOrArx();
  mesh = new OdDbSubDMesh;
  if (!mesh)
    return RTERROR;
  return loadDefaults();
}

OdResult CTvMeshWedgeJig::buildMesh(int level) {
  OdGeMatrix3d matrix;
  updateCoordSystem(matrix);
  OdResult result = mesh->setWedge(wedgeExtent(length), wedgeExtent(width), wedgeExtent(height),
                                   divisionCount(L"DIVMESHWEDGELENGTH"), divisionCount(L"DIVMESHWEDGEWIDTH"),
                                   divisionCount(L"DIVMESHWEDGEHEIGHT"), divisionCount(L"DIVMESHWEDGESLOPE"),
                                   divisionCount(L"DIVMESHWEDGEBASE"), level);
  return result == eOk ? mesh->transformBy(matrix) : result;
}

// Rebuilds the wedge along the UCS axes and then turns it towards the picked point. A call from
// LISP stops before the turn.
bool CTvMeshWedgeJig::update() {
  if (!mesh || buildMesh(0) != eOk)
    return false;
  if (tvutads::isCalledLispOrArx())
    return true;
  OdGePoint3d direction;
  if (stage == kCube || stage == kLength || stage == kWidth) {
    // Remembered so that the height stages, which give no new direction, keep turning the wedge
    // towards the length point.
    rotated = true;
    direction = stage == kCube ? corner2 : lengthPoint;
  } else if ((stage == kHeight || stage == kTwoPoint) && rotated) {
    direction = lengthPoint;
  } else {
    return true;
  }
  // The wedge keeps the UCS axes while it is built and is turned about the
  // UCS Z axis towards the length point as a whole.
  const OdGePoint3d base = isCenter ? center : corner1;
  // The angle is measured in the UCS plane: one unit along X and one along Y give 45 degrees.
  const OdGeVector3d along = toUcs(direction) - toUcs(base);
  rotation = OdGeMatrix3d::rotation(std::atan2(along.y, along.x), ucsZAxis, base);
  return mesh->transformBy(rotation) == eOk;
}

int CTvMeshWedgeJig::postEntity() {
  if (!mesh)
    return RTERROR;
  const short level = meshSmoothLevel(smoothLevel);
  if (!Fun::isRightMeshSmoothLevel(level, true))
    return RTNORM;
  // The build starts again from the UCS axes, so the turn found by update has to be applied once
  // more.
  if (buildMesh(level) != eOk || (rotated && mesh->transformBy(rotation) != eOk))
    return RTERROR;
  return postMesh(mesh).isNull() ? RTERROR : RTNORM;
}
