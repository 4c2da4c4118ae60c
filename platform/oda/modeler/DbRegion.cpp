#include "oda/DbRegion.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Pln.hxx>

#include <cmath>

#include "Builtin.h"
#include "ShapeFiling.h"
#include "oda/DbLine.h"
#include "oda/DbPolyline.h"

struct OdDbRegion::Shape {
  TopoDS_Shape shape;
};

namespace {

struct Segment {
  OdGePoint3d start, end;
};

const double kJoinTolerance = 1e-9;

// The straight segments of the curves; false for a curve that is not
// made of straight segments.
bool segmentsOf(const std::vector<OdDbEntity*>& curves, std::vector<Segment>& segments) {
  for (OdDbEntity* curve : curves) {
    if (auto* line = odrxCast<OdDbLine>(curve)) {
      segments.push_back({line->startPoint(), line->endPoint()});
      continue;
    }
    auto* polyline = odrxCast<OdDbPolyline>(curve);
    if (!polyline || !polyline->isOnlyLines())
      return false;
    unsigned count = polyline->numVerts();
    unsigned last = polyline->isClosed() ? count : count - 1;
    for (unsigned i = 0; count > 1 && i < last; ++i) {
      OdGePoint3d a, b;
      polyline->getPointAt(i, a);
      polyline->getPointAt((i + 1) % count, b);
      segments.push_back({a, b});
    }
  }
  return true;
}

// Takes a closed chain of segments out of the pool, end to end.
bool takeLoop(std::vector<Segment>& pool, std::vector<OdGePoint3d>& loop) {
  loop = {pool.front().start, pool.front().end};
  pool.erase(pool.begin());
  while (!loop.back().isEqualTo(loop.front(), OdGeTol(kJoinTolerance))) {
    bool found = false;
    for (size_t i = 0; i < pool.size() && !found; ++i) {
      if (pool[i].start.isEqualTo(loop.back(), OdGeTol(kJoinTolerance)))
        loop.push_back(pool[i].end);
      else if (pool[i].end.isEqualTo(loop.back(), OdGeTol(kJoinTolerance)))
        loop.push_back(pool[i].start);
      else
        continue;
      pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
      found = true;
    }
    if (!found)
      return false;
  }
  loop.pop_back();
  return loop.size() >= 3;
}

TopoDS_Face faceOf(const std::vector<OdGePoint3d>& loop) {
  BRepBuilderAPI_MakePolygon polygon;
  for (const OdGePoint3d& p : loop)
    polygon.Add(gp_Pnt(p.x, p.y, p.z));
  polygon.Close();
  if (!polygon.IsDone())
    return TopoDS_Face();
  BRepBuilderAPI_MakeFace face(polygon.Wire(), true);
  return face.IsDone() ? face.Face() : TopoDS_Face();
}

OdGeVector3d toVector(const gp_Dir& d) {
  return OdGeVector3d(d.X(), d.Y(), d.Z());
}

}  // namespace

ODRX_BUILTIN_MEMBERS_NAMED(OdDbRegion, OdDbEntity, odNewBuiltin<OdDbRegion>, L"AcDbRegion", L"REGION")

OdDbRegion::OdDbRegion() : m_shape(std::make_unique<Shape>()) {}
OdDbRegion::~OdDbRegion() = default;

OdResult OdDbRegion::createFromCurves(const std::vector<OdDbEntity*>& curves, std::vector<OdDbRegion*>& regions) {
  std::vector<Segment> pool;
  if (!segmentsOf(curves, pool) || pool.empty())
    return eInvalidInput;
  std::vector<TopoDS_Face> faces;
  try {
    while (!pool.empty()) {
      std::vector<OdGePoint3d> loop;
      if (!takeLoop(pool, loop))
        return eInvalidInput;
      TopoDS_Face face = faceOf(loop);
      if (face.IsNull())
        return eInvalidInput;
      faces.push_back(face);
    }
  } catch (const Standard_Failure&) {
    return eGeneralModelingFailure;
  }
  for (const TopoDS_Face& face : faces) {
    auto* region = new OdDbRegion;
    region->m_shape->shape = face;
    regions.push_back(region);
  }
  return eOk;
}

const TopoDS_Shape& qvoda::shapeOf(const OdDbRegion& region) {
  return region.m_shape->shape;
}

bool OdDbRegion::isNull() const {
  return m_shape->shape.IsNull();
}

OdResult OdDbRegion::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const {
  planarity = OdDb::kNonPlanar;
  if (isNull())
    return eInvalidInput;
  TopExp_Explorer faces(m_shape->shape, TopAbs_FACE);
  if (!faces.More())
    return eInvalidInput;
  BRepAdaptor_Surface surface(TopoDS::Face(faces.Current()));
  if (surface.GetType() != GeomAbs_Plane)
    return eNotApplicable;
  gp_Ax3 position = surface.Plane().Position();
  const gp_Pnt& origin = position.Location();
  OdGeVector3d u = toVector(position.XDirection()), v = toVector(position.YDirection());
  // A face whose orientation is reversed faces the other way.
  if (faces.Current().Orientation() == TopAbs_REVERSED)
    v = -v;
  plane = OdGePlane(OdGePoint3d(origin.X(), origin.Y(), origin.Z()), u, v);
  planarity = OdDb::kPlanar;
  return eOk;
}

OdResult OdDbRegion::getNormal(OdGeVector3d& normal) const {
  OdGePlane plane;
  OdDb::Planarity planarity;
  OdResult result = getPlane(plane, planarity);
  if (result == eOk)
    normal = plane.normal();
  return result;
}

OdResult OdDbRegion::getAreaProp(const OdGePoint3d& origin, const OdGeVector3d& xAxis, const OdGeVector3d& yAxis,
                                 double& perimeter, double& area, OdGePoint2d& centroid, double momInertia[2],
                                 double& prodInertia, double prinMoments[2], OdGeVector2d prinAxes[2],
                                 double radiiGyration[2], OdGePoint2d& extentsLow,
                                 OdGePoint2d& extentsHigh) const {
  OdGeVector3d normal;
  if (getNormal(normal) != eOk || xAxis.isZeroLength() || yAxis.isZeroLength())
    return eInvalidInput;
  const OdGeVector3d x = xAxis.normal(), y = yAxis.normal();
  if (std::fabs(x.dotProduct(normal)) > 1e-9 || std::fabs(y.dotProduct(normal)) > 1e-9 ||
      std::fabs(x.dotProduct(y)) > 1e-9)
    return eInvalidInput;
  GProp_GProps surface, boundary;
  try {
    BRepGProp::SurfaceProperties(m_shape->shape, surface);
    BRepGProp::LinearProperties(m_shape->shape, boundary);
  } catch (const Standard_Failure&) {
    return eGeneralModelingFailure;
  }
  area = surface.Mass();
  perimeter = boundary.Mass();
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
  for (TopExp_Explorer vertices(m_shape->shape, TopAbs_VERTEX); vertices.More(); vertices.Next()) {
    gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(vertices.Current()));
    OdGeVector3d d = OdGePoint3d(p.X(), p.Y(), p.Z()) - origin;
    OdGePoint2d q(d.dotProduct(x), d.dotProduct(y));
    if (first) {
      extentsLow = extentsHigh = q;
      first = false;
    }
    extentsLow.set(std::min(extentsLow.x, q.x), std::min(extentsLow.y, q.y));
    extentsHigh.set(std::max(extentsHigh.x, q.x), std::max(extentsHigh.y, q.y));
  }
  return eOk;
}

OdResult OdDbRegion::getGeomExtents(OdGeExtents3d& extents) const {
  return odShapeExtents(m_shape->shape, extents);
}

OdResult OdDbRegion::transformBy(const OdGeMatrix3d& transform) {
  const auto& e = transform.entry;
  gp_Trsf trsf;
  try {
    trsf.SetValues(e[0][0], e[0][1], e[0][2], e[0][3], e[1][0], e[1][1], e[1][2], e[1][3], e[2][0], e[2][1],
                   e[2][2], e[2][3]);
  } catch (const Standard_Failure&) {
    return eInvalidInput;
  }
  assertWriteEnabled();
  if (isNull())
    return eOk;
  try {
    m_shape->shape = BRepBuilderAPI_Transform(m_shape->shape, trsf, true).Shape();
  } catch (const Standard_Failure&) {
    return eGeneralModelingFailure;
  }
  return eOk;
}

void OdDbRegion::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbEntity::dwgOutFields(filer);
  odWriteShape(filer, m_shape->shape);
}

OdResult OdDbRegion::dwgInFields(OdDbDwgFiler* filer) {
  OdResult result = OdDbEntity::dwgInFields(filer);
  OdResult shape = odReadShape(filer, m_shape->shape);
  return result != eOk ? result : shape;
}
