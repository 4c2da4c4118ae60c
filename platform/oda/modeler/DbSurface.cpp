#include "oda/DbSurface.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepCheck_Analyzer.hxx>

#include "Builtin.h"
#include "CurveGeometry.h"
#include "KernelGuard.h"
#include "PlanarFaces.h"
#include "ShapeAccess.h"
#include "ShapeFiling.h"
#include "oda/DbDatabase.h"
#include "oda/DbFace.h"

struct OdDbSurface::Shape {
  TopoDS_Shape shape;
};

namespace {

bool isPlanarFace(const TopoDS_Face& face, gp_Pln& plane) {
  BRepAdaptor_Surface surface(face);
  if (surface.GetType() != GeomAbs_Plane)
    return false;
  plane = surface.Plane();
  return true;
}

// The face inside the distinct corners of a 3D face; null when fewer than
// three remain or they lie in no plane.
TopoDS_Shape faceOfCorners(const OdDbFace& face) {
  std::vector<OdGePoint3d> corners;
  for (int i = 0; i < 4; ++i) {
    OdGePoint3d p;
    if (face.getVertexAt(i, p) != eOk)
      return TopoDS_Shape();
    bool seen = false;
    for (const OdGePoint3d& q : corners)
      seen = seen || q.isEqualTo(p);
    if (!seen)
      corners.push_back(p);
  }
  if (corners.size() < 3)
    return TopoDS_Shape();
  BRepBuilderAPI_MakePolygon polygon;
  for (const OdGePoint3d& p : corners)
    polygon.Add(qvoda::toPnt(p));
  polygon.Close();
  if (!polygon.IsDone())
    return TopoDS_Shape();
  BRepBuilderAPI_MakeFace made(polygon.Wire(), true);
  return made.IsDone() ? TopoDS_Shape(made.Face()) : TopoDS_Shape();
}

// The faces inside a closed planar curve; null for any other curve.
TopoDS_Shape faceOfCurve(const OdDbEntity* curve) {
  std::vector<TopoDS_Edge> edges;
  std::vector<TopoDS_Face> faces;
  if (!qvoda::curveEdges(curve, edges) || qvoda::facesFromEdges(edges, faces) != eOk || faces.size() != 1)
    return TopoDS_Shape();
  return faces.front();
}

}  // namespace

ODRX_BUILTIN_MEMBERS_NAMED(OdDbSurface, OdDbEntity, odNewBuiltin<OdDbSurface>, L"AcDbSurface", L"SURFACE")

OdDbSurface::OdDbSurface() : m_shape(std::make_unique<Shape>()) {}
OdDbSurface::~OdDbSurface() = default;

OdResult OdDbSurface::createFrom(const OdDbEntity* fromEntity, OdDbSurface*& surface) {
  surface = nullptr;
  TopoDS_Shape shape;
  const OdResult made = qvoda::kernelCall([&] {
    if (auto* face = odrxCast<OdDbFace>(fromEntity))
      shape = faceOfCorners(*face);
    else if (auto* region = odrxCast<OdDbRegion>(fromEntity))
      shape = OdDbShapeAccess::shape(*region);
    else if (odrxCast<OdDbCurve>(fromEntity))
      shape = faceOfCurve(fromEntity);
    // An outline that crosses itself fills no proper face.
    if (shape.IsNull() || !BRepCheck_Analyzer(shape).IsValid())
      return eInvalidInput;
    return qvoda::finiteSized(shape) ? eOk : eGeneralModelingFailure;
  });
  if (made != eOk)
    return made;
  surface = new OdDbSurface;
  surface->m_shape->shape = shape;
  return eOk;
}

bool OdDbSurface::isNull() const {
  return m_shape->shape.IsNull();
}

OdResult OdDbSurface::getArea(double& area) const {
  return qvoda::areaOf(m_shape->shape, area);
}

OdResult OdDbSurface::convertToRegion(std::vector<OdDbEntity*>& regions) const {
  std::vector<TopoDS_Face> faces;
  const OdResult planar = qvoda::kernelCall([&] {
    faces = qvoda::facesOf(m_shape->shape);
    if (faces.empty())
      return eInvalidInput;
    gp_Pln plane;
    for (const TopoDS_Face& face : faces)
      if (!isPlanarFace(face, plane))
        return eNotApplicable;
    return eOk;
  });
  if (planar != eOk)
    return planar;
  for (const TopoDS_Face& face : faces) {
    auto* region = new OdDbRegion;
    OdDbShapeAccess::setShape(*region, face);
    region->setPropertiesFrom(this);
    regions.push_back(region);
  }
  return eOk;
}

OdResult OdDbSurface::explode(std::vector<OdDbEntity*>& entitySet) const {
  return qvoda::explodeFaces(m_shape->shape, *this, [](const TopoDS_Face& face) -> OdDbEntity* {
    gp_Pln plane;
    if (isPlanarFace(face, plane)) {
      auto* region = new OdDbRegion;
      OdDbShapeAccess::setShape(*region, face);
      return region;
    }
    auto* surface = new OdDbSurface;
    surface->m_shape->shape = face;
    return surface;
  }, entitySet);
}

OdResult OdDbSurface::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const {
  planarity = OdDb::kNonPlanar;
  return qvoda::kernelCall(
      [&] {
        std::vector<TopoDS_Face> faces = qvoda::facesOf(m_shape->shape);
        if (faces.empty())
          return eNotApplicable;
        gp_Pln first, other;
        if (!isPlanarFace(faces.front(), first))
          return eNotApplicable;
        for (const TopoDS_Face& face : faces)
          if (!isPlanarFace(face, other) || !other.Axis().IsParallel(first.Axis(), 1e-9) ||
              first.Distance(other.Location()) > 1e-9)
            return eNotApplicable;
        gp_Dir normal = first.Axis().Direction();
        if (faces.front().Orientation() == TopAbs_REVERSED)
          normal.Reverse();
        plane = OdGePlane(qvoda::fromPnt(first.Location()), qvoda::fromVec(gp_Vec(normal)));
        planarity = OdDb::kPlanar;
        return eOk;
      },
      eNotApplicable);
}

bool OdDbSurface::isPlanar() const {
  OdGePlane plane;
  OdDb::Planarity planarity;
  return getPlane(plane, planarity) == eOk;
}

OdResult OdDbSurface::getGeomExtents(OdGeExtents3d& extents) const {
  return odShapeExtents(m_shape->shape, extents);
}

OdResult OdDbSurface::transformBy(const OdGeMatrix3d& transform) {
  assertWriteEnabled();
  return qvoda::transformShape(m_shape->shape, transform);
}

void OdDbSurface::list() const {
  OdDbEntity::list();
  double area = 0;
  if (getArea(area) != eOk) {
    oddbHostApplicationServices()->print(L"\n  empty surface");
    return;
  }
  const int faces = qvoda::kernelValue(0, [&] { return static_cast<int>(qvoda::facesOf(m_shape->shape).size()); });
  oddbHostApplicationServices()->print(OdString().format(L"\n  area %.6f  faces %d", area, faces));
}

OdResult OdDbSurface::setUIsolineDensity(uint16_t density) {
  assertWriteEnabled();
  m_uIsolines = density;
  return eOk;
}

OdResult OdDbSurface::setVIsolineDensity(uint16_t density) {
  assertWriteEnabled();
  m_vIsolines = density;
  return eOk;
}

void OdDbSurface::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbEntity::dwgOutFields(filer);
  odWriteShape(filer, m_shape->shape);
  filer->wrInt16(static_cast<int16_t>(m_uIsolines));
  filer->wrInt16(static_cast<int16_t>(m_vIsolines));
}

OdResult OdDbSurface::dwgInFields(OdDbDwgFiler* filer) {
  OdResult result = OdDbEntity::dwgInFields(filer);
  OdResult shape = odReadShape(filer, m_shape->shape);
  m_uIsolines = static_cast<uint16_t>(filer->rdInt16());
  m_vIsolines = static_cast<uint16_t>(filer->rdInt16());
  return result != eOk ? result : shape;
}

const TopoDS_Shape& OdDbShapeAccess::shape(const OdDbSurface& surface) {
  return surface.m_shape->shape;
}

void OdDbShapeAccess::setShape(OdDbSurface& surface, const TopoDS_Shape& shape) {
  surface.m_shape->shape = shape;
}
