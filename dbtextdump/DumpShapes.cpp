// Raster images, points, meshes, shapes, 2D solids, traces, 3D faces, 3D
// solids, regions and tolerances.
#include <memory>
#include <vector>

#include "DwgExportImpl.h"
#include "Opened.h"
#include "oda/Db3dSolid.h"
#include "oda/DbDimStyleTableRecord.h"
#include "oda/DbFace.h"
#include "oda/DbFcf.h"
#include "oda/DbPoint.h"
#include "oda/DbPolyFaceMesh.h"
#include "oda/DbPolygonMesh.h"
#include "oda/DbRasterImage.h"
#include "oda/DbRasterImageDef.h"
#include "oda/DbRegion.h"
#include "oda/DbShape.h"
#include "oda/DbSolid.h"
#include "oda/DbTrace.h"

// Writes images, points, meshes, shapes, filled and solid entities, regions and tolerances as
// labelled lines. Each dump method casts the entity to its class without a check, so the caller
// must have matched the class first, and then prints properties in a fixed order. Results that
// come through out parameters are fetched into locals, and mostly printed even when the status
// reports a failure. Shared helpers walk the vertices of both mesh kinds, write four corners for
// solids and traces, and write a plane's axes for traces and regions.
void CDwgExportImpl::dumpRasterImage(OdDbEntity* entity) {
  auto* r = static_cast<OdDbRasterImage*>(entity);
  line(2, L"Adesk::Int8 brightness() : %d", {r->brightness()});
  line(2, L"Adesk::Int8 contrast() : %d", {r->contrast()});
  line(2, L"Adesk::Int8 fade() : %d", {r->fade()});
  line(2, L"void getOrientation() :");
  OdGePoint3d origin;
  OdGeVector3d u, v;
  // One call fills all three values, so it must come before the lines that print them.
  r->getOrientation(origin, u, v);
  line(3, L"AcGePoint3d originPoint : %s", {origin});
  line(3, L"AcGeVector3d unormal() : %s", {u});
  line(3, L"AcGeVector3d vnormal() : %s", {v});
  line(2, L"Adesk::Boolean isSetDisplayOpt(kShow) : %d", {r->isSetDisplayOpt(OdDbRasterImage::kShow)});
  line(2, L"Adesk::Boolean isSetDisplayOpt(kShowUnAligned) : %d",
       {r->isSetDisplayOpt(OdDbRasterImage::kShowUnAligned)});
  line(2, L"Adesk::Boolean isSetDisplayOpt(kClip) : %d", {r->isSetDisplayOpt(OdDbRasterImage::kClip)});
  line(2, L"Adesk::Boolean isSetDisplayOpt(kTransparent) : %d",
       {r->isSetDisplayOpt(OdDbRasterImage::kTransparent)});
  line(2, L"Adesk::Boolean isClipped() : %d", {r->isClipped()});
  line(2, L"ClipBoundaryType clipBoundaryType() : %d", {r->clipBoundaryType()});
  {
    // Both names stay null when the definition cannot be opened or is not an image definition; the
    // two lines are written in either case.
    const wchar_t* source = nullptr;
    const wchar_t* active = nullptr;
    OdDbObject* object = nullptr;
    // Declared outside the if so that the definition stays held until both lines are written:
    // source and active point to text obtained from it and may not outlive it.
    Opened<OdDbObject> definition;
    // The final false refuses an erased definition.
    if (oddbOpenOdDbObject(object, r->imageDefId(), OdDb::kForRead, false) == eOk) {
      // Hands the raw pointer to the holder at once, before the cast, so that an object of an
      // unexpected class is held as well.
      definition.out() = object;
      if (auto* typed = odrxCast<OdDbRasterImageDef>(object)) {
        source = typed->sourceFileName();
        active = typed->activeFileName();
      }
    }
    line(2, L"const ACHAR * sourceFileName() : %s", {source});
    line(2, L"const ACHAR * activeFileName() : %s", {active});
  }
  idLines(2, L"ObjectId reactorId() :", r->reactorId());
  line(2, L"AcGeVector2d scale() : %s", {r->scale()});
  line(2, L"AcGeVector2d imageSize() : %s", {r->imageSize(false)});
  line(2, L"No Adesk::Boolean isClipInverted()");
  // The count comes first and the points follow in the order of the boundary; without a boundary
  // the count is 0 and no point lines appear.
  std::vector<OdGePoint2d> clip = r->clipBoundary();
  line(2, L"int NumclipBoundaryPoint : %d", {clip.size()});
  for (const OdGePoint2d& p : clip)
    line(3, L"AcGePoint2d centerPoint() : %s", {p});
  std::vector<OdGePoint3d> vertices;
  r->getVertices(vertices);
  line(2, L"the number of image extents vertices() : %d", {vertices.size()});
  // Numbering starts at 0, so four vertices are labelled 0 to 3.
  for (size_t i = 0; i < vertices.size(); ++i)
    line(3, L"image extents vertice %d : %s", {i, vertices[i]});
}

void CDwgExportImpl::dumpPoint(OdDbEntity* entity) {
  auto* p = static_cast<OdDbPoint*>(entity);
  line(2, L"AcGeVector3d normal() : %s", {p->normal()});
  line(2, L"double thickness(): %f", {p->thickness()});
  line(2, L"AcGePoint3d position() : %s", {p->position()});
  // In radians, as the library returns it.
  line(2, L"double ecsRotation(): %f", {p->ecsRotation()});
}

namespace {
// The mesh walk: each vertex of the mesh's vertex class, in iterator order;
// other owned objects (face records) are passed over.
template <class Vertex, class Write>
void walkVertices(OdDbObjectIterator* raw, Write write) {
  // Takes ownership of the iterator, so callers pass the result of vertexIterator() straight in
  // and must not delete it; it is freed on each way out.
  std::unique_ptr<OdDbObjectIterator> vertices(raw);
  // Without an iterator the mesh simply gets no vertex lines.
  if (!vertices)
    return;
  // The second flag of start and step passes over erased vertices.
  for (vertices->start(true, true); !vertices->done(); vertices->step(false, true)) {
    // Lives for one turn of the loop, so this vertex is let go before the iterator steps to the
    // next.
    Opened<OdDbEntity> vertex(vertices->entity());
    // The cast gives null for an object of another class, which is how face records drop out.
    if (auto* typed = odrxCast<Vertex>(vertex.get()))
      write(typed);
  }
}
}  // namespace

void CDwgExportImpl::dumpPolyFaceMesh(OdDbEntity* entity) {
  auto* m = static_cast<OdDbPolyFaceMesh*>(entity);
  line(2, L"Adesk::Int16 numFaces(): %d", {m->numFaces()});
  line(2, L"Adesk::Int16 numVertices(): %d", {m->numVertices()});
  // The vertex class must be named, since it decides what the walk keeps. The lambda may capture
  // by reference because walkVertices calls it before returning. Faces show up only in the count
  // above.
  walkVertices<OdDbPolyFaceMeshVertex>(m->vertexIterator(), [&](OdDbPolyFaceMeshVertex* vertex) {
    line(2, L"AcGePoint3d position() : %s", {vertex->position()});
  });
}

void CDwgExportImpl::dumpPolygonMesh(OdDbEntity* entity) {
  auto* m = static_cast<OdDbPolygonMesh*>(entity);
  line(2, L"Adesk::Boolean isMClosed() : %d", {m->isMClosed()});
  line(2, L"Adesk::Int16 mSize() : %d", {m->mSize()});
  line(2, L"Adesk::Int16 mSurfaceDensity() : %d", {m->mSurfaceDensity()});
  line(2, L"Adesk::Boolean isNClosed() : %d", {m->isNClosed()});
  line(2, L"Adesk::Int16 nSize() : %d", {m->nSize()});
  line(2, L"Adesk::Int16 nSurfaceDensity() : %d", {m->nSurfaceDensity()});
  // A 3 by 4 mesh without smoothing gives 12 position lines. A smoothed mesh can hold more
  // vertices, and the type line under each position tells them apart.
  walkVertices<OdDbPolygonMeshVertex>(m->vertexIterator(), [&](OdDbPolygonMeshVertex* vertex) {
    line(2, L"AcGePoint3d position() : %s", {vertex->position()});
    line(3, L"AcDb::Vertex3dType vertexType() : %d", {vertex->vertexType()});
  });
}

void CDwgExportImpl::dumpShape(OdDbEntity* entity) {
  auto* s = static_cast<OdDbShape*>(entity);
  // The text has to be used within this statement, as the string returned by name() may be a
  // temporary.
  line(2, L"ACHAR * name() : %s", {s->name().c_str()});
  line(2, L"AcGeVector3d normal() : %s", {s->normal()});
  line(2, L"double oblique() : %f", {s->oblique()});
  line(2, L"AcGePoint3d position() : %s", {s->position()});
  line(2, L"double rotation() : %f", {s->rotation()});
  line(2, L"Adesk::Int16 shapeNumber() : %d", {s->shapeNumber()});
  line(2, L"double size() : %f", {s->size()});
  line(2, L"double thickness() : %f", {s->thickness()});
  line(2, L"double widthFactor() : %f", {s->widthFactor()});
}

namespace {
// The four corners of a 2D solid or trace; the point keeps what the last
// call left.
template <class Corners>
void dumpCorners(CDwgExportImpl& dumper, Corners* entity) {
  // Shared by all four turns: if the call for corner 2 fails without setting it, the position of
  // corner 1 is printed again under the failed status.
  OdGePoint3d point;
  for (int i = 0; i < 4; ++i) {
    // The corner is fetched while this line's arguments are built, so the position must be printed
    // in a later statement.
    dumper.line(2, L"Acad::ErrorStatus getPointAt(%d) : %d", {i, entity->getPointAt(i, point)});
    dumper.line(3, L"AcGePoint3d position : %s", {point});
  }
}

// The plane's coordinate system, asked for only after a plane was had.
void dumpCoordSystem(CDwgExportImpl& dumper, OdResult status, const OdGePlane& plane) {
  OdGePoint3d origin;
  OdGeVector3d axis1, axis2;
  // After a failed getPlane the plane means nothing, so the axes keep their constructed values.
  // The three lines are written regardless, which keeps the layout of the dump the same.
  if (status == eOk)
    plane.getCoordSystem(origin, axis1, axis2);
  dumper.line(3, L"AcGePoint3d origin : %s", {origin});
  dumper.line(3, L"AcGeVector3d axis1() : %s", {axis1});
  dumper.line(3, L"AcGeVector3d axis2() : %s", {axis2});
}
}  // namespace

void CDwgExportImpl::dumpSolid(OdDbEntity* entity) {
  auto* s = static_cast<OdDbSolid*>(entity);
  line(2, L"AcGeVector3d normal() : %s", {s->normal()});
  line(2, L"double thickness() : %f", {s->thickness()});
  // The template takes the entity's own class, which only has to offer getPointAt with an index
  // and a point.
  dumpCorners(*this, s);
}

void CDwgExportImpl::dumpTrace(OdDbEntity* entity) {
  auto* t = static_cast<OdDbTrace*>(entity);
  line(2, L"AcGeVector3d normal() : %s", {t->normal()});
  OdGePlane plane;
  // Set beforehand so that a getPlane call that fails without touching it is reported as
  // non-planar.
  OdDb::Planarity planarity = OdDb::kNonPlanar;
  OdResult status = t->getPlane(plane, planarity);
  line(2, L"Acad::ErrorStatus getPlane() : %d", {status});
  line(3, L"AcDb::Planarity Planarity : %d", {planarity});
  // Needs the status as well as the plane, because the plane alone does not tell whether it was
  // filled.
  dumpCoordSystem(*this, status, plane);
  line(2, L"double thickness() : %f", {t->thickness()});
  dumpCorners(*this, t);
}

// Cannot share dumpCorners, as a face offers getVertexAt and has a visibility flag for each edge.
void CDwgExportImpl::dumpFace(OdDbEntity* entity) {
  auto* f = static_cast<OdDbFace*>(entity);
  // The point and the flag live outside the loop, so a failed call shows the value of the turn
  // before.
  OdGePoint3d point;
  bool visible = false;
  for (int i = 0; i < 4; ++i) {
    line(2, L"Acad::ErrorStatus getVertexAt(%d) : %d", {i, f->getVertexAt(i, point)});
    line(3, L"AcGePoint3d position : %s", {point});
    // Edge i runs from vertex i to the next one, and edge 3 closes the face back to vertex 0.
    line(2, L"Acad::ErrorStatus isEdgeVisibleAt(%d) : %d", {i, f->isEdgeVisibleAt(i, visible)});
    line(3, L"Adesk::Boolean isEdgeVisible : %d", {visible});
  }
}

void CDwgExportImpl::dump3dSolid(OdDbEntity* entity) {
  auto* s = static_cast<OdDb3dSolid*>(entity);
  double volume = 0.0;
  OdGePoint3d centroid;
  // Zeroed because the values are printed whatever the status says. The sizes are fixed at three
  // by the call, one entry for each axis.
  double moments[3] = {}, products[3] = {}, principal[3] = {}, radii[3] = {};
  OdGeVector3d axes[3];
  OdGeExtents3d extents;
  // A single call fills all eight results, so its one status applies to every level 3 line below.
  OdResult status = s->getMassProp(volume, centroid, moments, products, principal, axes, radii, extents);
  line(2, L"Acad::ErrorStatus getMassProp() : %d", {status});
  line(3, L"double volume : %f", {volume});
  line(3, L"AcGePoint3d centroid : %s", {centroid});
  for (int i = 0; i < 3; ++i)
    line(3, L"double momInertia[%d] : %f", {i, moments[i]});
  for (int i = 0; i < 3; ++i)
    line(3, L"double prodInertia[%d] : %f", {i, products[i]});
  for (int i = 0; i < 3; ++i)
    line(3, L"double prinMoments[%d] : %f", {i, principal[i]});
  for (int i = 0; i < 3; ++i)
    line(3, L"double radiiGyration[%d] : %f", {i, radii[i]});
  for (int i = 0; i < 3; ++i)
    line(3, L"AcGeVector3d prinNewAxes[%d] : %s", {i, axes[i]});
  // The maximum comes before the minimum here, the reverse of the low and high order used for
  // regions.
  line(3, L"AcGePoint3d maxPoint : %s", {extents.maxPoint()});
  line(3, L"AcGePoint3d minPoint : %s", {extents.minPoint()});
  line(2, L"Adesk::Boolean isNull() : %d", {s->isNull()});
}

void CDwgExportImpl::dumpRegion(OdDbEntity* entity) {
  auto* r = static_cast<OdDbRegion*>(entity);
  line(2, L"Adesk::Boolean isNull() : %d", {r->isNull()});
  OdGeVector3d normal;
  // The normal is fetched inside this line and printed by the next.
  line(2, L"Acad::ErrorStatus getNormal() : %d", {r->getNormal(normal)});
  line(3, L"AcGeVector3d normal() : %s", {normal});
  OdGePlane plane;
  // Needed only as an argument of getPlane; unlike for a trace, its value is not written.
  OdDb::Planarity planarity = OdDb::kNonPlanar;
  OdResult status = r->getPlane(plane, planarity);
  line(2, L"Acad::ErrorStatus getPlane() : %d", {status});
  dumpCoordSystem(*this, status, plane);
  // A flat region has two axes and a single product of inertia, hence arrays of two and one plain
  // number where the solid has arrays of three.
  double perimeter = 0.0, area = 0.0, moments[2] = {}, product = 0.0, principal[2] = {}, radii[2] = {};
  OdGePoint2d centroid, low, high;
  OdGeVector2d axes[2];
  // Origin and axes are the world XY frame, and the 2D results are relative to it. A 2 by 1
  // rectangle lying in that plane with its lower left corner at the origin has perimeter 6, area 2
  // and centroid (1, 0.5).
  line(2, L"Acad::ErrorStatus getAreaProp() : %d",
       {r->getAreaProp(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), perimeter, area,
                       centroid, moments, product, principal, axes, radii, low, high)});
  line(3, L"double perimeter : %f", {perimeter});
  line(3, L"double area : %f", {area});
  line(3, L"AcGePoint2d centroid : %s", {centroid});
  for (int i = 0; i < 2; ++i)
    line(3, L"double momInertia[%d] : %f", {i, moments[i]});
  line(3, L"double prodInertia : %f", {product});
  for (int i = 0; i < 2; ++i)
    line(3, L"double prinMoments[%d] : %f", {i, principal[i]});
  for (int i = 0; i < 2; ++i)
    line(3, L"AcGeVector2d prinNewAxes[%d] : %s", {i, axes[i]});
  for (int i = 0; i < 2; ++i)
    line(3, L"double radiiGyration[%d] : %f", {i, radii[i]});
  line(3, L"AcGePoint2d extentsLow : %s", {low});
  line(3, L"AcGePoint2d extentsHigh : %s", {high});
}

// Writes a tolerance frame: its placement, the dimension variables it uses, and two separate point
// lists. Colours are reduced to their index here, while dimension colours go through colorLines.
void CDwgExportImpl::dumpFcf(OdDbEntity* entity) {
  auto* f = static_cast<OdDbFcf*>(entity);
  line(2, L"AcGeVector3d direction() : %s", {f->direction()});
  line(2, L"AcGeVector3d normal() : %s", {f->normal()});
  line(2, L"AcGePoint3d location() : %s", {f->location()});
  line(2, L"icolorIndex dimclrd(): %d", {f->dimclrd().colorIndex()});
  line(2, L"icolorIndex dimclrt(): %d", {f->dimclrt().colorIndex()});
  idLines(2, L"ObjectId dimensionStyle :", f->dimensionStyle());
  idLines(2, L"ObjectId dimtxsty :", f->dimtxsty());
  line(2, L"double dimgap () : %f", {f->dimgap()});
  line(2, L"double dimscale () : %f", {f->dimscale()});
  line(2, L"double dimtxt () : %f", {f->dimtxt()});
  {
    // The record is made here and owned by this block; getDimstyleData fills it through the raw
    // pointer, and it is destroyed when the block ends.
    auto record = std::make_unique<OdDbDimStyleTableRecord>();
    OdResult status = f->getDimstyleData(record.get());
    line(2, L"Acad::ErrorStatus getDimstyleData() : %d", {status});
    if (status == eOk)
      line(3, L"AcDbDimStyleTableRecord Handle : %s", {record->objectId()});
  }
  std::vector<OdGePoint3d> points;
  f->getBoundingPline(points);
  line(2, L"the number of Bounding Pline() : %d", {points.size()});
  for (size_t i = 0; i < points.size(); ++i)
    line(3, L"Bounding Pline Point %d : %s", {i, points[i]});
  // A vector of its own keeps these points apart from the bounding polyline above, so the count
  // below covers the bounding points alone.
  std::vector<OdGePoint3d> corners;
  f->getBoundingPoints(corners);
  line(2, L"the number of Bounding Points() : %d", {corners.size()});
  for (size_t i = 0; i < corners.size(); ++i)
    line(3, L"Bounding Point %d : %s", {i, corners[i]});
}
