// Faces and edges of a solid by number, as entities of their own and in the
// solid's listing.
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include "KernelGuard.h"
#include "PlanarFaces.h"
#include "ShapeAccess.h"
#include "SolidShape.h"
#include "oda/DbDatabase.h"

namespace {

// Numbers run from 1 in the order the shapes are first met, and a shape shared by several parents
// is counted once: a box gives 6 faces and 12 edges, though its faces name 24. Counting, lookup
// and listing must all number through here to agree. Numbers hold only for this shape, and a null
// shape gives an empty map.
TopTools_IndexedMapOfShape numbered(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind) {
  TopTools_IndexedMapOfShape map;
  if (!shape.IsNull())
    TopExp::MapShapes(shape, kind, map);
  return map;
}

// A flat face becomes a region, any other a surface. The caller owns the new entity.
OdDbEntity* faceEntity(const TopoDS_Face& face) {
  if (BRepAdaptor_Surface(face).GetType() == GeomAbs_Plane) {
    auto* region = new OdDbRegion;
    OdDbShapeAccess::setShape(*region, face);
    return region;
  }
  auto* surface = new OdDbSurface;
  OdDbShapeAccess::setShape(*surface, face);
  return surface;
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

// Parabolas, hyperbolas and other curves not named here are listed as splines.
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
  // The 0 is the fallback for a kernel failure, so a count of 0 need not mean an empty solid.
  return qvoda::kernelValue(0, [&] { return numbered(m_shape->shape, TopAbs_FACE).Extent(); });
}

int OdDb3dSolid::numEdges() const {
  return qvoda::kernelValue(0, [&] { return numbered(m_shape->shape, TopAbs_EDGE).Extent(); });
}

OdDbEntity* OdDb3dSolid::subentPtr(const OdDbFullSubentPath& path) const {
  const OdDbObjectIdArray& ids = path.objectIds();
  // The last id in the path must be this solid. An empty path is accepted too, which the sweep of
  // a solid's face relies on.
  if (!ids.isEmpty() && ids[ids.size() - 1] != objectId())
    return nullptr;
  const OdDbSubentId& subent = path.subentId();
  // TopAbs_SHAPE marks a type that is neither face nor edge.
  TopAbs_ShapeEnum kind = subent.type() == OdDb::kFaceSubentType   ? TopAbs_FACE
                          : subent.type() == OdDb::kEdgeSubentType ? TopAbs_EDGE
                                                                   : TopAbs_SHAPE;
  if (kind == TopAbs_SHAPE)
    return nullptr;
  OdDbEntity* made = qvoda::kernelValue(static_cast<OdDbEntity*>(nullptr), [&]() -> OdDbEntity* {
    TopTools_IndexedMapOfShape map = numbered(m_shape->shape, kind);
    // Checked before the cast to int, so an index too large for int can't wrap round to a valid
    // number.
    if (subent.index() < 1 || subent.index() > map.Extent())
      return nullptr;
    const TopoDS_Shape& shape = map(static_cast<int>(subent.index()));
    return kind == TopAbs_FACE ? faceEntity(TopoDS::Face(shape)) : qvoda::curveOfEdge(TopoDS::Edge(shape));
  });
  // The solid's properties pass to the new entity, which belongs to the caller.
  if (made)
    made->setPropertiesFrom(this);
  return made;
}

void odListSolidSubents(const TopoDS_Shape& shape) {
  const OdResult listed = qvoda::kernelCall([&] {
    TopTools_IndexedMapOfShape faces = numbered(shape, TopAbs_FACE);
    // These are the numbers subentPtr accepts.
    for (int i = 1; i <= faces.Extent(); ++i) {
      GProp_GProps props;
      // For surface properties the mass is the area.
      BRepGProp::SurfaceProperties(faces(i), props);
      oddbHostApplicationServices()->print(
          OdString().format(L"\n  face %d  %ls  area %.6f", i,
                            surfaceKind(BRepAdaptor_Surface(TopoDS::Face(faces(i))).GetType()), props.Mass()));
    }
    TopTools_IndexedMapOfShape edges = numbered(shape, TopAbs_EDGE);
    for (int i = 1; i <= edges.Extent(); ++i) {
      const TopoDS_Edge& edge = TopoDS::Edge(edges(i));
      OdString text;
      // A degenerate edge, such as a sphere's pole, has no curve in space to take end points from.
      // It is still listed, so that the numbers stay in step.
      if (BRep_Tool::Degenerated(edge)) {
        text.format(L"\n  edge %d  degenerate", i);
      } else {
        BRepAdaptor_Curve curve(edge);
        // The ends come in the order of the curve's parameter, whatever the edge's orientation. A
        // full circle shows the same point twice.
        gp_Pnt a = curve.Value(curve.FirstParameter()), b = curve.Value(curve.LastParameter());
        text.format(L"\n  edge %d  %ls  (%.6f, %.6f, %.6f) - (%.6f, %.6f, %.6f)", i, curveKind(curve.GetType()), a.X(),
                    a.Y(), a.Z(), b.X(), b.Y(), b.Z());
      }
      oddbHostApplicationServices()->print(text);
    }
    return eOk;
  });
  // Lines printed before the failure stay, so this message may follow a partial list.
  if (listed != eOk)
    oddbHostApplicationServices()->print(L"\n  faces and edges cannot be listed");
}
