/*
 * Keeps flat areas as Open CASCADE faces and measures them. Curves are turned into edges, the
 * edges into faces, and each face becomes a region of its own. The methods all work on the one
 * shape held behind m_shape, which is null until a shape is built, read from a filer or set
 * through OdDbShapeAccess. The area properties depend on the normal, and the normal on the plane
 * of the first face, so a change to getPlane reaches both.
 */
#include "oda/DbRegion.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pln.hxx>

#include <cmath>

#include "Builtin.h"
#include "EntityOutlines.h"
#include "KernelGuard.h"
#include "PlanarFaces.h"
#include "ShapeAccess.h"
#include "ShapeFiling.h"

// Holds the kernel shape behind a pointer. The constructor makes the holder, so an empty region is
// one whose inner TopoDS_Shape is null, not one without a holder.
struct OdDbRegion::Shape {
  TopoDS_Shape shape;
};

namespace {

OdGeVector3d toVector(const gp_Dir& d) {
  return OdGeVector3d(d.X(), d.Y(), d.Z());
}

}  // namespace

ODRX_BUILTIN_MEMBERS_NAMED(OdDbRegion, OdDbEntity, odNewBuiltin<OdDbRegion>, L"AcDbRegion", L"REGION")

OdDbRegion::OdDbRegion() : m_shape(std::make_unique<Shape>()) {}
// Defined here, where Shape is complete, because deleting the holder needs its full type.
OdDbRegion::~OdDbRegion() = default;

// All or nothing: one curve that yields no edges, or edges that yield no faces, ends the call
// before a region is made. New regions are appended to the list, which is not cleared, and pass to
// the caller as raw pointers.
OdResult OdDbRegion::createFromCurves(const std::vector<OdDbEntity*>& curves, std::vector<OdDbRegion*>& regions) {
  std::vector<TopoDS_Edge> edges;
  for (const OdDbEntity* curve : curves)
    if (!qvoda::outlineEdges(curve, edges))
      return eInvalidInput;
  std::vector<TopoDS_Face> faces;
  OdResult result = qvoda::facesFromEdges(edges, faces);
  if (result != eOk)
    return result;
  for (const TopoDS_Face& face : faces) {
    auto* region = new OdDbRegion;
    region->m_shape->shape = face;
    regions.push_back(region);
  }
  return eOk;
}

bool OdDbRegion::isNull() const {
  return m_shape->shape.IsNull();
}

OdResult OdDbRegion::getArea(double& area) const {
  return qvoda::areaOf(m_shape->shape, area);
}

OdResult OdDbRegion::explode(std::vector<OdDbEntity*>& entitySet) const {
  return qvoda::explodeFaces(m_shape->shape, *this, [](const TopoDS_Face& face) -> OdDbEntity* {
    auto* region = new OdDbRegion;
    region->m_shape->shape = face;
    return region;
  }, entitySet);
}

OdResult oddbExplodeRegion(const OdDbRegion* region, std::vector<OdDbEntity*>& entitySet) {
  return region ? region->explode(entitySet) : eInvalidInput;
}

// The reference points into the region itself: it must not outlive the region, and it shows later
// changes of shape.
const TopoDS_Shape& OdDbShapeAccess::shape(const OdDbRegion& region) {
  return region.m_shape->shape;
}

void OdDbShapeAccess::setShape(OdDbRegion& region, const TopoDS_Shape& shape) {
  region.m_shape->shape = shape;
}

// The planarity is set to kNonPlanar first, so it holds a definite value on every early return.
// Only the first face is examined, and its plane stands for the whole region.
OdResult OdDbRegion::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const {
  planarity = OdDb::kNonPlanar;
  if (isNull())
    return eInvalidInput;
  return qvoda::kernelCall([&] {
    TopExp_Explorer faces(m_shape->shape, TopAbs_FACE);
    if (!faces.More())
      return eInvalidInput;
    BRepAdaptor_Surface surface(TopoDS::Face(faces.Current()));
    if (surface.GetType() != GeomAbs_Plane)
      return eNotApplicable;
    gp_Ax3 position = surface.Plane().Position();
    const gp_Pnt& origin = position.Location();
    // The normal of the result is u x v, so turning v round turns the normal. With u = (1,0,0) and
    // v = (0,1,0) it is (0,0,1); with v = (0,-1,0) it is (0,0,-1).
    OdGeVector3d u = toVector(position.XDirection()), v = toVector(position.YDirection());
    // A face whose orientation is reversed faces the other way.
    if (faces.Current().Orientation() == TopAbs_REVERSED)
      v = -v;
    plane = OdGePlane(OdGePoint3d(origin.X(), origin.Y(), origin.Z()), u, v);
    planarity = OdDb::kPlanar;
    return eOk;
  });
}

OdResult OdDbRegion::getNormal(OdGeVector3d& normal) const {
  OdGePlane plane;
  OdDb::Planarity planarity;
  OdResult result = getPlane(plane, planarity);
  if (result == eOk)
    normal = plane.normal();
  return result;
}

// The results are measured in the frame of origin, xAxis and yAxis, which must lie in the region's
// plane at right angles to each other. Some outputs are written before the last checks, so they
// mean nothing unless the result is eOk.
OdResult OdDbRegion::getAreaProp(const OdGePoint3d& origin, const OdGeVector3d& xAxis, const OdGeVector3d& yAxis,
                                 double& perimeter, double& area, OdGePoint2d& centroid, double momInertia[2],
                                 double& prodInertia, double prinMoments[2], OdGeVector2d prinAxes[2],
                                 double radiiGyration[2], OdGePoint2d& extentsLow,
                                 OdGePoint2d& extentsHigh) const {
  OdGeVector3d normal;
  if (getNormal(normal) != eOk || xAxis.isZeroLength() || yAxis.isZeroLength())
    return eInvalidInput;
  // The axes are made unit vectors before the tests, so the 1e-9 limit bounds the angle whatever
  // length the caller passed.
  const OdGeVector3d x = xAxis.normal(), y = yAxis.normal();
  if (std::fabs(x.dotProduct(normal)) > 1e-9 || std::fabs(y.dotProduct(normal)) > 1e-9 ||
      std::fabs(x.dotProduct(y)) > 1e-9)
    return eInvalidInput;
  GProp_GProps surface, boundary;
  const OdResult measured = qvoda::kernelCall([&] {
    // With the default density of 1, the mass of the faces is their area and the mass of their
    // edges is their length. Edges around holes count towards the perimeter.
    BRepGProp::SurfaceProperties(m_shape->shape, surface);
    BRepGProp::LinearProperties(m_shape->shape, boundary);
    return eOk;
  });
  if (measured != eOk)
    return measured;
  area = surface.Mass();
  perimeter = boundary.Mass();
  // A region too large for its moments to be numbers has no properties.
  if (!std::isfinite(area) || !std::isfinite(perimeter) ||
      !std::isfinite(surface.MatrixOfInertia().Value(1, 1) + surface.MatrixOfInertia().Value(2, 2) +
                     surface.MatrixOfInertia().Value(3, 3)))
    return eGeneralModelingFailure;
  // This has to follow the test for finite numbers, since a NaN area would pass it. The radii of
  // gyration below divide by the area.
  if (area <= 0)
    return eDegenerateGeometry;
  gp_Pnt g = surface.CentreOfMass();
  OdGeVector3d toCentroid = OdGePoint3d(g.X(), g.Y(), g.Z()) - origin;
  centroid.set(toCentroid.dotProduct(x), toCentroid.dotProduct(y));

  // Second moments about the centroid from the modeller's inertia tensor
  // I = tr(S)E - S of the area's second-moment tensor S.
  gp_Mat inertia = surface.MatrixOfInertia();
  double trace = inertia.Value(1, 1) + inertia.Value(2, 2) + inertia.Value(3, 3);
  auto second = [&](const OdGeVector3d& a, const OdGeVector3d& b) {
    double sum = trace / 2 * a.dotProduct(b);
    const double av[3] = {a.x, a.y, a.z}, bv[3] = {b.x, b.y, b.z};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        sum -= av[i] * inertia.Value(i + 1, j + 1) * bv[j];
    return sum;
  };
  const double sxx = second(x, x), syy = second(y, y), sxy = second(x, y);
  // About the axes through origin.
  momInertia[0] = syy + area * centroid.y * centroid.y;
  // The parallel axis rule moves the centroid's moments to origin. A 4 by 2 rectangle with a
  // corner at origin has area 8 and centroid (2,1): about x, 2.667 + 8*1 gives 10.667, about y,
  // 10.667 + 8*4 gives 42.667, and the product is 0 + 8*2*1 = 16.
  momInertia[1] = sxx + area * centroid.x * centroid.x;
  prodInertia = sxy + area * centroid.x * centroid.y;
  radiiGyration[0] = std::sqrt(momInertia[0] / area);
  radiiGyration[1] = std::sqrt(momInertia[1] / area);
  // Principal moments and axes through the centroid.
  const double mean = (syy + sxx) / 2, half = std::sqrt((syy - sxx) * (syy - sxx) / 4 + sxy * sxy);
  prinMoments[0] = mean - half;
  prinMoments[1] = mean + half;
  const double angle = 0.5 * std::atan2(-2 * sxy, syy - sxx);
  prinAxes[0] = OdGeVector2d(std::cos(angle), std::sin(angle));
  prinAxes[1] = OdGeVector2d(-std::sin(angle), std::cos(angle));

  bool first = true;
  return qvoda::kernelCall([&] {
    for (TopExp_Explorer vertices(m_shape->shape, TopAbs_VERTEX); vertices.More(); vertices.Next()) {
      gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(vertices.Current()));
      OdGeVector3d d = OdGePoint3d(p.X(), p.Y(), p.Z()) - origin;
      OdGePoint2d q(d.dotProduct(x), d.dotProduct(y));
      if (first) {
        // The first vertex seeds both corners, because the caller's values may be anything and
        // would otherwise enter the minimum and maximum.
        extentsLow = extentsHigh = q;
        first = false;
      }
      extentsLow.set(std::min(extentsLow.x, q.x), std::min(extentsLow.y, q.y));
      extentsHigh.set(std::max(extentsHigh.x, q.x), std::max(extentsHigh.y, q.y));
    }
    return eOk;
  });
}

OdResult OdDbRegion::getGeomExtents(OdGeExtents3d& extents) const {
  return odShapeExtents(m_shape->shape, extents);
}

OdResult OdDbRegion::transformBy(const OdGeMatrix3d& transform) {
  assertWriteEnabled();
  return qvoda::transformShape(m_shape->shape, transform);
}

void OdDbRegion::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbEntity::dwgOutFields(filer);
  odWriteShape(filer, m_shape->shape);
}

// The shape is read even when the base fields report an error, and the earlier error is the one
// returned.
OdResult OdDbRegion::dwgInFields(OdDbDwgFiler* filer) {
  OdResult result = OdDbEntity::dwgInFields(filer);
  OdResult shape = odReadShape(filer, m_shape->shape);
  return result != eOk ? result : shape;
}
