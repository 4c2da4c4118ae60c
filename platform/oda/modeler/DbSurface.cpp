/*
 * Makes surfaces from other entities and takes them apart again into regions and smaller surfaces.
 * createFrom picks a way of building by the kind of entity, checks the shape and only then
 * allocates the surface. Afterwards every query reads that one shape behind m_shape, which is null
 * for an empty surface. Flatness is judged face by face with one shared test, and it decides
 * whether a face can become a region, whether the surface has a plane, and what exploding yields.
 */
#include "oda/DbSurface.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>
#include <BRepCheck_Analyzer.hxx>

#include "Builtin.h"
#include "CurveGeometry.h"
#include "EntityOutlines.h"
#include "Extrusion.h"
#include "KernelGuard.h"
#include "PlanarFaces.h"
#include "ShapeAccess.h"
#include "ShapeFiling.h"
#include "SolidShape.h"
#include "oda/DbDatabase.h"

// The same arrangement as in OdDbRegion: the holder exists from construction, and an empty surface
// has a null shape inside it.
struct OdDbSurface::Shape {
  TopoDS_Shape shape;
};

namespace {

// Goes by the kind of surface, not its form: a flat B-spline face is not counted as a plane. The
// plane is written only on success and ignores the face's orientation, so getPlane corrects the
// normal itself.
bool isPlanarFace(const TopoDS_Face& face, gp_Pln& plane) {
  BRepAdaptor_Surface surface(face);
  if (surface.GetType() != GeomAbs_Plane)
    return false;
  plane = surface.Plane();
  return true;
}

// The planar face inside the corners of a 3D face, trace or 2D solid;
// null when fewer than three remain or they lie in no plane.
TopoDS_Shape faceOfCorners(const OdDbEntity* entity) {
  TopoDS_Wire outline = qvoda::cornerOutlineOf(entity);
  if (outline.IsNull())
    return TopoDS_Shape();
  // The second argument admits planar surfaces only, so corners out of plane fail here instead of
  // getting a curved face.
  BRepBuilderAPI_MakeFace made(outline, true);
  return made.IsDone() ? TopoDS_Shape(made.Face()) : TopoDS_Shape();
}

// The faces that bound a solid, as one surface.
TopoDS_Shape boundaryOf(const OdDb3dSolid& solid) {
  BRep_Builder builder;
  TopoDS_Compound shells;
  builder.MakeCompound(shells);
  int count = 0;
  for (TopExp_Explorer it(qvoda::workingCopy(OdDbSolidShapeAccess::shape(solid)), TopAbs_SHELL); it.More();
       it.Next(), ++count)
    builder.Add(shells, it.Current());
  if (count == 0)
    return TopoDS_Shape();
  // A solid with one shell gives that shell itself, without a compound around it. A solid with an
  // inner void has two shells, and they stay together in the compound.
  if (count == 1) {
    TopExp_Explorer only(shells, TopAbs_SHELL);
    return only.Current();
  }
  return shells;
}

// The outline of a thick entity moved along its thickness: a curve's own
// wire, the corners of a trace or 2D solid.
TopoDS_Shape thickOutlineSurface(const OdDbEntity* entity, const gp_Vec& thickness) {
  TopoDS_Shape outline = qvoda::cornerOutlineOf(entity);
  if (outline.IsNull()) {
    std::vector<TopoDS_Edge> edges;
    if (!qvoda::curveEdges(entity, edges))
      return TopoDS_Shape();
    BRepBuilderAPI_MakeWire wire;
    // Each edge has to touch the wire built so far. Edges that leave a gap give no wire, and the
    // result is null.
    for (const TopoDS_Edge& edge : edges)
      wire.Add(edge);
    if (!wire.IsDone())
      return TopoDS_Shape();
    outline = wire.Wire();
  }
  TopoDS_Shape made;
  return qvoda::extrudeProfile(outline, thickness, 0.0, made) == eOk ? made : TopoDS_Shape();
}

// The faces inside a closed planar curve; null for any other curve.
TopoDS_Shape faceOfCurve(const OdDbEntity* curve) {
  std::vector<TopoDS_Edge> edges;
  std::vector<TopoDS_Face> faces;
  // Exactly one face is accepted, so a curve that encloses several areas is refused as well as one
  // that encloses none.
  if (!qvoda::curveEdges(curve, edges) || qvoda::facesFromEdges(edges, faces) != eOk || faces.size() != 1)
    return TopoDS_Shape();
  return faces.front();
}

}  // namespace

ODRX_BUILTIN_MEMBERS_NAMED(OdDbSurface, OdDbEntity, odNewBuiltin<OdDbSurface>, L"AcDbSurface", L"SURFACE")

OdDbSurface::OdDbSurface() : m_shape(std::make_unique<Shape>()) {}
OdDbSurface::~OdDbSurface() = default;

// The output is cleared first and set only at the end, so on failure it is null and nothing has
// been allocated. On success the new surface passes to the caller.
OdResult OdDbSurface::createFrom(const OdDbEntity* fromEntity, OdDbSurface*& surface) {
  surface = nullptr;
  if (!fromEntity)
    return eInvalidInput;
  TopoDS_Shape shape;
  gp_Vec thickness;
  const OdResult made = qvoda::kernelCall([&] {
    // The order of the tests matters. A thick curve is also an OdDbCurve, so thickness is asked
    // about first: a circle with thickness becomes a cylinder wall, while one without becomes a
    // disc.
    if (auto* solid = odrxCast<OdDb3dSolid>(fromEntity)) {
      OdResult result = qvoda::guardedShape([&] { return boundaryOf(*solid); }, shape, eInvalidInput);
      if (result != eOk)
        return result;
    } else if (qvoda::thicknessVectorOf(fromEntity, thickness)) {
      // A thick entity is a wall standing on its outline.
      shape = thickOutlineSurface(fromEntity, thickness);
      if (shape.IsNull())
        return eGeneralModelingFailure;
    } else if (auto* region = odrxCast<OdDbRegion>(fromEntity)) {
      // Copying a TopoDS_Shape copies a reference, so the surface shares its geometry with the
      // region at this point.
      shape = OdDbShapeAccess::shape(*region);
    } else if (odrxCast<OdDbCurve>(fromEntity)) {
      shape = faceOfCurve(fromEntity);
    } else {
      shape = faceOfCorners(fromEntity);
    }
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

// All faces are tested before the first region is made, so one curved face means that nothing is
// added. New regions are appended to what the list already holds.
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
    // A flat face comes out as a region and a curved one as a surface of a single face.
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
        // Parallel axes alone are not enough: planes at z = 0 and z = 3 pass that test but fail
        // the distance one. Axes that point opposite ways count as parallel, so the first face
        // alone decides the normal.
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

// An empty surface has no plane, so it is reported as not planar.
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
  // An area that cannot be measured is taken as the sign of an empty surface, and the face count
  // is skipped.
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
  // The filer has 16-bit signed integers, and the cast back in dwgInFields restores the full
  // range: 40000 is written as -25536 and read as 40000.
  filer->wrInt16(static_cast<int16_t>(m_uIsolines));
  filer->wrInt16(static_cast<int16_t>(m_vIsolines));
}

// Every field is read even after an error, in the order of writing, and the first error is
// returned.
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
