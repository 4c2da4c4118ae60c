// Subdivision meshes made into solids, surfaces and 3D faces.
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepLib.hxx>
#include <BRep_Tool.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>

#include <algorithm>
#include <cmath>

#include "CatmullClark.h"
#include "CurveGeometry.h"
#include "KernelGuard.h"
#include "ShapeAccess.h"
#include "SolidShape.h"
#include "oda/DbFace.h"
#include "oda/DbSubDMesh.h"
#include "oda/GeExtents3d.h"

namespace {

qvoda::PolygonCage cageOf(const OdDbSubDMesh& mesh) {
  qvoda::PolygonCage cage;
  cage.vertices.assign(mesh.vertices().begin(), mesh.vertices().end());
  const OdInt32Array& list = mesh.faceArray();
  // The list holds a corner count followed by that many vertex indices, face after face. With 4 0
  // 1 2 3 3 0 1 4 the loop stops at 0 for a quad and at 5 for a triangle, then ends at 9.
  for (OdInt32Array::size_type at = 0; at < list.size(); at += list[at] + 1)
    cage.faces.emplace_back(list.begin() + at + 1, list.begin() + at + 1 + list[at]);
  return cage;
}

double sizeOf(const qvoda::PolygonCage& cage) {
  OdGeExtents3d extents;
  for (const OdGePoint3d& p : cage.vertices)
    extents.addPoint(p);
  // The diagonal scales the tolerances in sewnFacets: a cage 500 across is tested for flatness at
  // 5e-7 and sewn at 5e-4. The floor of 1 keeps them from vanishing for tiny cages.
  return std::max(1.0, (extents.maxPoint() - extents.minPoint()).length());
}

bool isPlanarPolygon(const std::vector<OdGePoint3d>& corners, double tolerance) {
  OdGeVector3d normal;  // Newell's normal
  for (size_t k = 0; k < corners.size(); ++k) {
    const OdGePoint3d& a = corners[k];
    const OdGePoint3d& b = corners[(k + 1) % corners.size()];
    // Summing over the edges uses every corner, so collinear or concave corners don't spoil the
    // normal. A unit square in the XY plane gives (0, 0, 2), twice its area.
    normal += OdGeVector3d((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
  }
  // A polygon without area has no plane to test against. Two corners cancel out here too, and the
  // caller's fan then makes no triangle of them.
  if (normal.isZeroLength())
    return false;
  normal.normalize();
  for (const OdGePoint3d& p : corners)
    if (std::fabs((p - corners.front()).dotProduct(normal)) > tolerance)
      return false;
  return true;
}

void addFacet(const std::vector<OdGePoint3d>& corners, BRepBuilderAPI_Sewing& sewing) {
  BRepBuilderAPI_MakePolygon polygon;
  for (const OdGePoint3d& p : corners)
    polygon.Add(qvoda::toPnt(p));
  polygon.Close();
  if (!polygon.IsDone())
    return;  // corners that fall together leave no facet
  // The true asks for a plane only, so a wire that isn't flat fails instead of getting a curved
  // face.
  BRepBuilderAPI_MakeFace face(polygon.Wire(), true);
  if (face.IsDone())
    sewing.Add(face.Face());
}

// The cage's facets sewn into one shape: a face that leaves its plane is
// split into triangles from its first corner.
TopoDS_Shape sewnFacets(const qvoda::PolygonCage& cage) {
  const double tolerance = 1e-9 * sizeOf(cage);
  BRepBuilderAPI_Sewing sewing(1e-6 * sizeOf(cage));
  for (const std::vector<int32_t>& face : cage.faces) {
    std::vector<OdGePoint3d> corners;
    for (int32_t corner : face)
      corners.push_back(cage.vertices[corner]);
    if (isPlanarPolygon(corners, tolerance)) {
      addFacet(corners, sewing);
      continue;
    }
    // Five corners give the triangles 0-1-2, 0-2-3 and 0-3-4, which keep the winding of the face.
    for (size_t k = 1; k + 1 < corners.size(); ++k)
      addFacet({corners[0], corners[k], corners[k + 1]}, sewing);
  }
  sewing.Perform();
  return sewing.SewedShape();
}

TopoDS_Shape optimized(const TopoDS_Shape& shape, bool optimize) {
  if (!optimize)
    return shape;
  // Merges neighbouring facets that lie on one plane and edges that lie on one line; the false
  // leaves B-splines unjoined.
  ShapeUpgrade_UnifySameDomain unify(shape, true, true, false);
  unify.Build();
  return unify.Shape();
}

qvoda::PolygonCage refinedCage(const OdDbSubDMesh& mesh, bool smooth) {
  qvoda::PolygonCage cage = cageOf(mesh);
  // Smooth conversion takes at least one step, even at smooth level 0. A cube's 6 faces become 24
  // after one step and 96 after two, so the facets to sew grow quickly with the level.
  if (smooth)
    for (int32_t step = 0; step < std::max(1, mesh.smoothLevel()); ++step)
      cage = qvoda::catmullClarkStep(cage);
  return cage;
}

}  // namespace

OdResult OdDbSubDMesh::convertToSolid(bool convertAsSmooth, bool optimize, OdDb3dSolid*& solid) const {
  solid = nullptr;
  bool watertight = false;
  if (isWatertight(watertight) != eOk || !watertight)
    return eInvalidInput;
  TopoDS_Shape made;
  OdResult result = qvoda::guardedShape([&] {
    TopoDS_Shape sewn = sewnFacets(refinedCage(*this, convertAsSmooth));
    TopExp_Explorer shells(sewn, TopAbs_SHELL);
    if (!shells.More())
      return TopoDS_Shape();
    TopoDS_Shell shell = TopoDS::Shell(shells.Current());
    shells.Next();
    // A solid needs exactly one closed shell. A mesh of two separate boxes is sewn into two shells
    // and ends here with a null shape.
    if (shells.More() || !BRep_Tool::IsClosed(shell))
      return TopoDS_Shape();
    BRepBuilderAPI_MakeSolid closed(shell);
    if (!closed.IsDone())
      return TopoDS_Shape();
    TopoDS_Solid body = closed.Solid();
    // The mesh's faces may wind either way, so the solid is turned until its material is on the
    // inside.
    BRepLib::OrientClosedSolid(body);
    return optimized(body, optimize);
  }, made);
  if (result != eOk)
    return result;
  // The entity is allocated after the modelling has succeeded, so a failure leaves the out pointer
  // null and nothing to free.
  solid = new OdDb3dSolid;
  OdDbSolidShapeAccess::setShape(*solid, made);
  solid->setPropertiesFrom(this);
  return eOk;
}

// An open mesh will do here, unlike in convertToSolid: the sewn facets are taken as they come,
// without a test for closed shells.
OdResult OdDbSubDMesh::convertToSurface(bool convertAsSmooth, bool optimize, OdDbSurface*& surface) const {
  surface = nullptr;
  if (m_faces.isEmpty())
    return eInvalidInput;
  TopoDS_Shape made;
  OdResult result = qvoda::guardedShape(
      [&] { return optimized(sewnFacets(refinedCage(*this, convertAsSmooth)), optimize); }, made);
  if (result != eOk)
    return result;
  surface = new OdDbSurface;
  OdDbShapeAccess::setShape(*surface, made);
  surface->setPropertiesFrom(this);
  return eOk;
}

// Works on the unrefined cage, so the smooth level has no effect on the faces made. They are
// appended to whatever entitySet already holds.
OdResult OdDbSubDMesh::explode(std::vector<OdDbEntity*>& entitySet) const {
  if (m_faces.isEmpty())
    return eInvalidInput;
  const qvoda::PolygonCage cage = cageOf(*this);
  for (const std::vector<int32_t>& face : cage.faces) {
    const auto at = [&](size_t k) { return cage.vertices[face[k]]; };
    OdDbFace* made = nullptr;
    if (face.size() <= 4) {
      // A 3D face takes four corners, so a triangle repeats its third.
      made = new OdDbFace(at(0), at(1), at(2), at(face.size() == 3 ? 2 : 3));
      made->setPropertiesFrom(this);
      entitySet.push_back(made);
      continue;
    }
    // A larger face is cut into a fan from its first corner: n corners make n - 2 faces, three for
    // a pentagon.
    for (size_t k = 1; k + 1 < face.size(); ++k) {
      // Only the fan's edges on the face's border are drawn.
      made = new OdDbFace(at(0), at(k), at(k + 1), at(k + 1), k == 1, 1, k + 2 == face.size(), 0);
      made->setPropertiesFrom(this);
      entitySet.push_back(made);
    }
  }
  return eOk;
}
