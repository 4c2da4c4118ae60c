// Faces and edges of a solid by number, as entities of their own and in the
// solid's listing.
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <GProp_GProps.hxx>
#include <GeomConvert.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <cmath>
#include <cwchar>
#include <memory>

#include "CurveGeometry.h"
#include "NurbsData.h"
#include "ShapeAccess.h"
#include "SolidShape.h"
#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbDatabase.h"
#include "oda/DbEllipse.h"
#include "oda/DbLine.h"
#include "oda/DbSpline.h"

namespace {

TopTools_IndexedMapOfShape numbered(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind) {
  TopTools_IndexedMapOfShape map;
  if (!shape.IsNull())
    TopExp::MapShapes(shape, kind, map);
  return map;
}

OdDbEntity* faceEntity(const TopoDS_Face& face) {
  if (BRepAdaptor_Surface(face).GetType() == GeomAbs_Plane)
    return OdDbShapeAccess::newRegion(face);
  return nullptr;
}

OdDbEntity* circleOrArc(const gp_Circ& circle, double first, double last) {
  OdGePoint3d centre = qvoda::fromPnt(circle.Location());
  OdGeVector3d normal = qvoda::fromVec(circle.Axis().Direction());
  if (last - first >= 2 * M_PI - 1e-12) {
    auto* whole = new OdDbCircle;
    whole->setCenter(centre);
    whole->setNormal(normal);
    whole->setRadius(circle.Radius());
    return whole;
  }
  auto* arc = new OdDbArc;
  arc->setCenter(centre);
  arc->setNormal(normal);
  arc->setRadius(circle.Radius());
  gp_Pnt start = ElCLib::Value(first, circle), end = ElCLib::Value(last, circle);
  arc->setStartAngle(qvoda::angleInPlane(centre, normal, qvoda::fromPnt(start)));
  arc->setEndAngle(qvoda::angleInPlane(centre, normal, qvoda::fromPnt(end)));
  return arc;
}

OdDbEntity* ellipseOf(const gp_Elips& ellipse, double first, double last) {
  auto* made = new OdDbEllipse;
  made->setCenter(qvoda::fromPnt(ellipse.Location()));
  made->setNormal(qvoda::fromVec(ellipse.Axis().Direction()));
  made->setMajorAxis(qvoda::fromVec(gp_Vec(ellipse.XAxis().Direction()) * ellipse.MajorRadius()));
  made->setRadiusRatio(ellipse.MinorRadius() / ellipse.MajorRadius());
  made->setStartAngle(first);
  made->setEndAngle(last);
  return made;
}

OdDbEntity* splineOf(const BRepAdaptor_Curve& curve) {
  Handle(Geom_Curve) basis = curve.Curve().Curve();
  Handle(Geom_Curve) placed = Handle(Geom_Curve)::DownCast(basis->Transformed(curve.Trsf()));
  Handle(Geom_BSplineCurve) bspline =
      GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(placed, curve.FirstParameter(), curve.LastParameter()));
  qvoda::NurbsData data = qvoda::nurbsDataOf(bspline);
  OdGePoint3dArray points;
  for (const OdGePoint3d& p : data.controlPoints)
    points.append(p);
  OdGeDoubleArray knots, weights;
  for (double k : data.knots)
    knots.append(k);
  for (double w : data.weights)
    weights.append(w);
  auto* spline = new OdDbSpline;
  if (spline->setNurbsData(data.degree, !data.weights.empty(), bspline->IsClosed(), false, points,
                           OdGeKnotVector(knots, data.knotTolerance), weights, 0) != eOk) {
    delete spline;
    return nullptr;
  }
  return spline;
}

// The edge as a curve running the way the edge does in the solid.
OdDbEntity* edgeEntity(const TopoDS_Edge& edge) {
  if (BRep_Tool::Degenerated(edge))
    return nullptr;
  BRepAdaptor_Curve curve(edge);
  const double first = curve.FirstParameter(), last = curve.LastParameter();
  switch (curve.GetType()) {
    case GeomAbs_Line: {
      auto* line = new OdDbLine;
      line->setStartPoint(qvoda::fromPnt(curve.Value(first)));
      line->setEndPoint(qvoda::fromPnt(curve.Value(last)));
      return line;
    }
    case GeomAbs_Circle:
      return circleOrArc(curve.Circle(), first, last);
    case GeomAbs_Ellipse:
      return ellipseOf(curve.Ellipse(), first, last);
    default:
      return splineOf(curve);
  }
}

const wchar_t* surfaceKind(GeomAbs_SurfaceType type) {
  switch (type) {
    case GeomAbs_Plane:
      return L"plane";
    case GeomAbs_Cylinder:
      return L"cylinder";
    case GeomAbs_Cone:
      return L"cone";
    case GeomAbs_Sphere:
      return L"sphere";
    case GeomAbs_Torus:
      return L"torus";
    case GeomAbs_SurfaceOfRevolution:
      return L"revolution";
    case GeomAbs_SurfaceOfExtrusion:
      return L"extrusion";
    default:
      return L"spline surface";
  }
}

const wchar_t* curveKind(GeomAbs_CurveType type) {
  switch (type) {
    case GeomAbs_Line:
      return L"line";
    case GeomAbs_Circle:
      return L"circle";
    case GeomAbs_Ellipse:
      return L"ellipse";
    default:
      return L"spline";
  }
}

}  // namespace

int OdDb3dSolid::numFaces() const {
  return numbered(m_shape->shape, TopAbs_FACE).Extent();
}

int OdDb3dSolid::numEdges() const {
  return numbered(m_shape->shape, TopAbs_EDGE).Extent();
}

OdDbEntity* OdDb3dSolid::subentPtr(const OdDbFullSubentPath& path) const {
  const OdDbObjectIdArray& ids = path.objectIds();
  if (!ids.isEmpty() && ids[ids.size() - 1] != objectId())
    return nullptr;
  const OdDbSubentId& subent = path.subentId();
  TopAbs_ShapeEnum kind = subent.type() == OdDb::kFaceSubentType   ? TopAbs_FACE
                          : subent.type() == OdDb::kEdgeSubentType ? TopAbs_EDGE
                                                                   : TopAbs_SHAPE;
  if (kind == TopAbs_SHAPE)
    return nullptr;
  TopTools_IndexedMapOfShape map = numbered(m_shape->shape, kind);
  if (subent.index() < 1 || subent.index() > map.Extent())
    return nullptr;
  OdDbEntity* made = nullptr;
  try {
    const TopoDS_Shape& shape = map(static_cast<int>(subent.index()));
    made = kind == TopAbs_FACE ? faceEntity(TopoDS::Face(shape)) : edgeEntity(TopoDS::Edge(shape));
  } catch (const Standard_Failure&) {
    return nullptr;
  }
  if (made)
    made->setPropertiesFrom(this);
  return made;
}

void odListSolidSubents(const TopoDS_Shape& shape) {
  wchar_t text[256];
  TopTools_IndexedMapOfShape faces = numbered(shape, TopAbs_FACE);
  for (int i = 1; i <= faces.Extent(); ++i) {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(faces(i), props);
    swprintf(text, 256, L"\n  face %d  %ls  area %.6f", i, surfaceKind(BRepAdaptor_Surface(TopoDS::Face(faces(i))).GetType()),
             props.Mass());
    oddbHostApplicationServices()->print(text);
  }
  TopTools_IndexedMapOfShape edges = numbered(shape, TopAbs_EDGE);
  for (int i = 1; i <= edges.Extent(); ++i) {
    const TopoDS_Edge& edge = TopoDS::Edge(edges(i));
    if (BRep_Tool::Degenerated(edge)) {
      swprintf(text, 256, L"\n  edge %d  degenerate", i);
    } else {
      BRepAdaptor_Curve curve(edge);
      gp_Pnt a = curve.Value(curve.FirstParameter()), b = curve.Value(curve.LastParameter());
      swprintf(text, 256, L"\n  edge %d  %ls  (%.6f, %.6f, %.6f) - (%.6f, %.6f, %.6f)", i, curveKind(curve.GetType()),
               a.X(), a.Y(), a.Z(), b.X(), b.Y(), b.Z());
    }
    oddbHostApplicationServices()->print(text);
  }
}
