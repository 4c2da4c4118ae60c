/*
 * Fills a subdivision mesh with the geometry of one drawing object and posts it to the drawing.
 * createConverter picks a converter by the entity's kind and, for a solid, by the class of its
 * history node. That converter needs ensureMesh, convert and postMesh in this order, since convert
 * fails without a mesh and postMesh gives the mesh away. Primitive solids go through
 * convertPrimitive, which reads the history record, builds the mesh in its own coordinates and
 * then places it; the other kinds end in setSubDMesh with a vertex array and a face list.
 */
#include "meshes/convtomesh/MeshConverters.h"

#include <cstdlib>

#include "core/CurveChecks.h"
#include "core/OpenObject.h"
#include "core/ResString.h"
#include "core/TextFill.h"
#include "host/EdInput.h"
#include "oda/Db2dPolyline.h"
#include "oda/Db3dPolyline.h"
#include "oda/Db3dSolid.h"
#include "oda/DbDatabase.h"
#include "oda/DbFace.h"
#include "oda/DbPolyFaceMesh.h"
#include "oda/DbPolygonMesh.h"
#include "oda/DbPolyline.h"
#include "oda/DbRegion.h"
#include "oda/DbSurface.h"
#include "oda/RxClass.h"
#include "sharedkit/tvutads.h"

namespace {

// createConverter picks from this list by position, so the order must match its tests: 0 is the
// box, 4 the pyramid, 6 the torus. A name added here without a test there would pass
// isPrimitiveHistoryClass and still get the general converter.
const wchar_t* const primitiveClasses[] = {L"AcDbShBox",     L"AcDbShCylinder", L"AcDbShCone", L"AcDbShSphere",
                                           L"AcDbShPyramid", L"AcDbShWedge",    L"AcDbShTorus"};

short division(const wchar_t* name) {
  short value = 0;
  tvutads::getVar(name, value);
  return value;
}

// Walks the owned objects of a mesh that are of class T, asking for the
// user break before each step. False when it was asked for.
template <class T, class Visit>
bool walkOwned(const OdDbEntity* owner, Visit visit) {
  // An owner without a vertex list counts as walked to the end, so true alone does not mean that
  // anything was visited.
  const auto* list = dynamic_cast<const OdDbVertexList*>(owner);
  if (!list)
    return true;
  // An owner in the database lists its vertices by id and each must be opened; one with a null id
  // holds them as objects in memory.
  const bool resident = !owner->objectId().isNull();
  const size_t count = resident ? list->vertexIds().size() : list->heldVertices().size();
  for (size_t i = 0; i < count; ++i) {
    if (oddbHostApplicationServices()->userBreak(true))
      return false;
    if (!resident) {
      if (const T* item = odrxCast<T>(list->heldVertices()[i]))
        visit(*item);
      continue;
    }
    T* item = nullptr;
    // An entry that does not open as a T is passed over, which lets gatherPolyFaceMeshData walk
    // the same list twice, once for vertices and once for face records.
    if (openObjectAs(item, list->vertexIds()[i], OdDb::kForRead) != eOk)
      continue;
    if (!item->isErased())
      visit(*item);
    item->close();
  }
  return true;
}

// Each primitive's converter is made of a record type, the history query that fills it and the
// functor that builds the mesh from it. It overrides convert because the one in CQv3DSolidToMesh
// only returns 5100.
template <class Record, bool (OdDbShModelerHistory::*Query)(const OdDbObject*, Record*) const, class Build>
class PrimitiveToMesh : public CQv3DSolidToMesh {
public:
  int convert(OdDbEntity* entity) override { return convertPrimitive(entity); }

protected:
  bool readHistoryRecord(const OdDbShModelerHistory& service, const OdDbObject* node) override {
    // Reset first, so that a query which leaves the placement alone gives a mesh that stays where
    // it was built.
    record.placement = OdGeMatrix3d::kIdentity;
    if (!(service.*Query)(node, &record))
      return false;
    transform = record.placement;
    return true;
  }
  OdResult buildMesh() override { return Build()(*mesh, record, level()); }

  Record record{};
};

// Sizes are taken without their sign: a length of -5 in the record gives a mesh of length 5.
struct BuildBox {
  OdResult operator()(OdDbSubDMesh& m, const OdDbShBoxRecord& r, int32_t level) const {
    return m.setBox(std::abs(r.length), std::abs(r.width), std::abs(r.height), division(L"DIVMESHBOXLENGTH"),
                    division(L"DIVMESHBOXWIDTH"), division(L"DIVMESHBOXHEIGHT"), level);
  }
};
struct BuildCylinder {
  OdResult operator()(OdDbSubDMesh& m, const OdDbShCylinderRecord& r, int32_t level) const {
    const short base = division(L"DIVMESHCYLBASE"), height = division(L"DIVMESHCYLHEIGHT"),
                axis = division(L"DIVMESHCYLAXIS");
    // The counts go in as axis, height, base, not in the order they are read above. All are short,
    // so the compiler would not notice a swap.
    return m.setCylinder(std::abs(r.xRadius), std::abs(r.yRadius), std::abs(r.height), axis, height, base, level);
  }
};
struct BuildCone {
  OdResult operator()(OdDbSubDMesh& m, const OdDbShConeRecord& r, int32_t level) const {
    const short base = division(L"DIVMESHCONEBASE"), height = division(L"DIVMESHCONEHEIGHT"),
                axis = division(L"DIVMESHCONEAXIS");
    return m.setCone(std::abs(r.xRadius), std::abs(r.yRadius), std::abs(r.height), axis, height, base, r.topRatio,
                     level);
  }
};
struct BuildSphere {
  OdResult operator()(OdDbSubDMesh& m, const OdDbShSphereRecord& r, int32_t level) const {
    return m.setSphere(r.radius, division(L"DIVMESHSPHEREAXIS"), division(L"DIVMESHSPHEREHEIGHT"), level);
  }
};
struct BuildPyramid {
  OdResult operator()(OdDbSubDMesh& m, const OdDbShPyramidRecord& r, int32_t level) const {
    // The top is given as a share of the base: radius 10 and topRadius 2.5 give 0.25, and
    // topRadius 0 gives a pointed top.
    return m.setPyramid(r.radius, std::abs(r.height), division(L"DIVMESHPYRLENGTH"), division(L"DIVMESHPYRHEIGHT"),
                        division(L"DIVMESHPYRBASE"), r.sides, r.topRadius / r.radius, level);
  }
};
struct BuildWedge {
  OdResult operator()(OdDbSubDMesh& m, const OdDbShWedgeRecord& r, int32_t level) const {
    return m.setWedge(r.length, r.width, r.height, division(L"DIVMESHWEDGELENGTH"), division(L"DIVMESHWEDGEWIDTH"),
                      division(L"DIVMESHWEDGEHEIGHT"), division(L"DIVMESHWEDGESLOPE"), division(L"DIVMESHWEDGEBASE"),
                      level);
  }
};
struct BuildTorus {
  OdResult operator()(OdDbSubDMesh& m, const OdDbShTorusRecord& r, int32_t level) const {
    // The tube is given relative to the ring: majorRadius 10 and minorRadius 2 give 0.2.
    return m.setTorus(r.majorRadius, division(L"DIVMESHTORUSPATH"), division(L"DIVMESHTORUSSECTION"),
                      r.minorRadius / r.majorRadius, 0.0, level);
  }
};

using CQvBoxToMesh = PrimitiveToMesh<OdDbShBoxRecord, &OdDbShModelerHistory::getBoxData, BuildBox>;
using CQvCylinderToMesh = PrimitiveToMesh<OdDbShCylinderRecord, &OdDbShModelerHistory::getCylinderData, BuildCylinder>;
using CQvConeToMesh = PrimitiveToMesh<OdDbShConeRecord, &OdDbShModelerHistory::getConeData, BuildCone>;
using CQvSphereToMesh = PrimitiveToMesh<OdDbShSphereRecord, &OdDbShModelerHistory::getSphereData, BuildSphere>;
using CQvWedgeToMesh = PrimitiveToMesh<OdDbShWedgeRecord, &OdDbShModelerHistory::getWedgeData, BuildWedge>;
using CQvTorusToMesh = PrimitiveToMesh<OdDbShTorusRecord, &OdDbShModelerHistory::getTorusData, BuildTorus>;

// The pyramid's cage stands a quarter turn back from the solid.
class CQvPyramidToMesh
    : public PrimitiveToMesh<OdDbShPyramidRecord, &OdDbShModelerHistory::getPyramidData, BuildPyramid> {
protected:
  OdResult buildMesh() override {
    OdResult result = BuildPyramid()(*mesh, record, level());
    // The turn is 45 degrees and must come before convertPrimitive applies transform: here the
    // mesh still turns about its own Z axis, while after the placement it would swing about the
    // world's.
    if (result == eOk)
      mesh->transformBy(OdGeMatrix3d::rotation(M_PI / 4, OdGeVector3d::kZAxis));
    return result;
  }
};

}  // namespace

// Frees a mesh that was not posted, such as one whose conversion failed.
CQvEntityToMesh::~CQvEntityToMesh() {
  delete mesh;
}

// An existing mesh is kept and only the level changes. level() cuts off the fraction, so 2.7 is
// built as 2.
bool CQvEntityToMesh::ensureMesh(double levelToKeep) {
  if (!mesh)
    mesh = new OdDbSubDMesh;
  smoothLevel = levelToKeep;
  return true;
}

OdDbObjectId CQvEntityToMesh::postMesh() {
  if (!mesh)
    return OdDbObjectId();
  // The member is cleared before posting, so that the destructor does not delete an entity already
  // handed over.
  OdDbEntity* posted = mesh;
  mesh = nullptr;
  return tvutads::postToDb(posted, nullptr, nullptr, true);
}

int CQvEntityToMesh::convert(OdDbEntity* entity) {
  OdGePoint3dArray vertices;
  OdInt32Array faces;
  OdGiFaceData* data = nullptr;
  if (!mesh || oddbGetObjectMesh(entity, nullptr, vertices, faces, data) != eOk ||
      mesh->setSubDMesh(vertices, faces, level()) != eOk)
    return RTERROR;
  return RTNORM;
}

// A missing solid, service, node or record and a failed build all end in the same message and
// RTERROR.
int CQv3DSolidToMesh::convertPrimitive(OdDbEntity* entity) {
  auto* solid = odrxCast<OdDb3dSolid>(entity);
  const OdDbShModelerHistory* service = qvdbGetShModelerHistory(false);
  OdDbObjectId node = solid ? qvdbGetSolidShHistoryNode(solid) : OdDbObjectId();
  OdDbObject* nodeObject = nullptr;
  bool read = false;
  if (service && !node.isNull() && oddbOpenObject(nodeObject, node, OdDb::kForRead) == eOk) {
    read = readHistoryRecord(*service, nodeObject);
    // The node can be closed before the mesh is built, because readHistoryRecord has put what
    // buildMesh needs into members.
    nodeObject->close();
  }
  if (!mesh || !read || buildMesh() != eOk) {
    qvedPromptF(L"%s", loadResString(8123, L"\n转换网格对象失败。").text());
    return RTERROR;
  }
  mesh->transformBy(transform);
  return RTNORM;
}

int CQvEntitySubDMesh::convert(OdDbEntity* entity) {
  if (isOutlineEntity(entity)) {
    OdDbSurface* made = nullptr;
    if (OdDbSurface::createFrom(entity, made) != eOk)
      return RTERROR;
    // The temporary surface belongs to this function and is freed on return, after it has been
    // faceted.
    std::unique_ptr<OdDbSurface> surface(made);
    surface->setPropertiesFrom(entity);
    return CQvEntityToMesh::convert(surface.get());
  }
  OdGePoint3dArray vertices;
  OdInt32Array faces;
  bool whole = true;
  if (entity->isKindOf(OdDbPolyFaceMesh::desc()))
    whole = gatherPolyFaceMeshData(entity, vertices, faces);
  else if (entity->isKindOf(OdDbPolygonMesh::desc()))
    whole = gatherPolygonMeshData(entity, vertices, faces);
  else
    return CQvEntityToMesh::convert(entity);
  // A walk broken off by the user leaves a part of the object: no mesh.
  if (!whole || !mesh || mesh->setSubDMesh(vertices, faces, level()) != eOk)
    return RTERROR;
  return RTNORM;
}

OdString getSolidHistoryClassName(const OdDb3dSolid* solid) {
  // The class is taken from the id, without opening the node. The empty name for no solid or no
  // node matches no primitive.
  OdDbObjectId node = solid ? qvdbGetSolidShHistoryNode(solid) : OdDbObjectId();
  return !node.isNull() && node.objectClass() ? node.objectClass()->name() : OdString();
}

bool isPrimitiveHistoryClass(const OdString& name) {
  for (const wchar_t* primitive : primitiveClasses)
    if (name.iCompare(primitive) == 0)
      return true;
  return false;
}

std::unique_ptr<CQvEntityToMesh> createConverter(const OdDbEntity* entity) {
  if (const auto* solid = odrxCast<OdDb3dSolid>(entity)) {
    const OdString name = getSolidHistoryClassName(solid);
    const std::unique_ptr<CQvEntityToMesh> none;
    if (name.iCompare(primitiveClasses[0]) == 0)
      return std::make_unique<CQvBoxToMesh>();
    if (name.iCompare(primitiveClasses[1]) == 0)
      return std::make_unique<CQvCylinderToMesh>();
    if (name.iCompare(primitiveClasses[2]) == 0)
      return std::make_unique<CQvConeToMesh>();
    if (name.iCompare(primitiveClasses[3]) == 0)
      return std::make_unique<CQvSphereToMesh>();
    if (name.iCompare(primitiveClasses[4]) == 0)
      return std::make_unique<CQvPyramidToMesh>();
    if (name.iCompare(primitiveClasses[5]) == 0)
      return std::make_unique<CQvWedgeToMesh>();
    if (name.iCompare(primitiveClasses[6]) == 0)
      return std::make_unique<CQvTorusToMesh>();
    // Reached by solids without a history node and by those whose node is of some other class.
    return std::make_unique<CQvEntitySubDMesh>();
  }
  if (entity && (entity->isKindOf(OdDbPolygonMesh::desc()) || entity->isKindOf(OdDbPolyFaceMesh::desc()) ||
                 entity->isKindOf(OdDbSurface::desc()) || isOutlineEntity(entity)))
    return std::make_unique<CQvEntitySubDMesh>();
  return nullptr;
}

bool isOutlineEntity(const OdDbEntity* entity) {
  return entity && (entity->isKindOf(OdDbFace::desc()) || entity->isKindOf(OdDbRegion::desc()) ||
                    entity->isKindOf(OdDbPolyline::desc()) || entity->isKindOf(OdDb2dPolyline::desc()) ||
                    entity->isKindOf(OdDb3dPolyline::desc()));
}

bool isConvertibleClosedPolyline(const OdDbEntity* entity) {
  // Only OdDbCurve is asked for, so a closed planar curve that is no polyline can pass too; a
  // caller that wants polylines must check the class itself.
  const auto* curve = odrxCast<OdDbCurve>(entity);
  if (!curve || !curve->isClosed())
    return false;
  OdGePlane plane;
  OdDb::Planarity planarity;
  // The order matters: planarity has no value of its own and may be read only after getPlane has
  // succeeded.
  return curve->getPlane(plane, planarity) == eOk && planarity == OdDb::kPlanar && !isCurveSelfIntersecting(curve);
}

bool gatherPolygonMeshData(const OdDbEntity* entity, OdGePoint3dArray& vertices, OdInt32Array& faces) {
  const auto* mesh = odrxCast<OdDbPolygonMesh>(entity);
  if (!mesh)
    return false;
  if (!walkOwned<OdDbPolygonMeshVertex>(entity, [&](const OdDbPolygonMeshVertex& v) { vertices.append(v.position()); }))
    return false;
  const int m = mesh->mSize(), n = mesh->nSize();
  // A closed direction has one strip more, joining the last row to the first. With m = 3 and n =
  // 2, both open, there are 2 x 1 faces; closed in M there are 3.
  const int rows = mesh->isMClosed() ? m : m - 1, columns = mesh->isNClosed() ? n : n - 1;
  // The faces below use indexes up to m * n - 1, so a mesh with fewer vertices, for instance
  // because one could not be opened, is refused.
  if (static_cast<int>(vertices.size()) < m * n)
    return false;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) {
      // The modulo wraps the last row or column to 0. Each face is a count and its corners in
      // order around it: with m = 3 and n = 2, i = 1 and j = 0 give 4, 2, 3, 5, 4.
      const int i1 = (i + 1) % m, j1 = (j + 1) % n;
      for (int32_t item : {4, i * n + j, i * n + j1, i1 * n + j1, i1 * n + j})
        faces.append(item);
    }
  return true;
}

bool gatherPolyFaceMeshData(const OdDbEntity* entity, OdGePoint3dArray& vertices, OdInt32Array& faces) {
  bool whole = walkOwned<OdDbPolyFaceMeshVertex>(
      entity, [&](const OdDbPolyFaceMeshVertex& v) { vertices.append(v.position()); });
  return whole && walkOwned<OdDbFaceRecord>(entity, [&](const OdDbFaceRecord& record) {
    std::vector<int32_t> corners;
    for (int k = 0; k < 4; ++k) {
      int16_t index = 0;
      record.getVertexAt(k, index);
      // A zero ends the face, so a triangle may come as three corners and a zero. The sign is
      // dropped below because a negative index only marks an invisible edge.
      if (index == 0)
        break;
      corners.push_back(std::abs(index));
    }
    // A triangle may also repeat its first corner as the fourth: 5, 6, 7, 5 becomes 5, 6, 7.
    if (corners.size() == 4 && corners[0] == corners[3])
      corners.pop_back();
    // Fewer than three corners bound no area. The return skips this record only; the walk goes on.
    if (corners.size() < 3)
      return;
    faces.append(static_cast<int32_t>(corners.size()));
    // Records count vertices from 1 and the mesh from 0, so corners 5, 6, 7 are stored as 3, 4, 5,
    // 6.
    for (int32_t corner : corners)
      faces.append(corner - 1);
  });
}
