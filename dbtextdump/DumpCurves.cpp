// Curves: arcs, circles, lines, rays, construction lines, ellipses,
// leaders, polylines, splines and multilines.
#include <memory>

#include "DwgExportImpl.h"
#include "Opened.h"
#include "oda/Db3dPolyline.h"
#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbDimStyleTableRecord.h"
#include "oda/DbEllipse.h"
#include "oda/DbLeader.h"
#include "oda/DbLine.h"
#include "oda/DbMline.h"
#include "oda/DbPolyline.h"
#include "oda/DbRay.h"
#include "oda/DbSpline.h"
#include "oda/DbXline.h"

namespace {
// The circle's four lines, which an arc writes first.
template <class Round>
void dumpRound(CDwgExportImpl& dumper, const Round* round) {
  // Works for any class with these four getters, so arc and circle need no common base. A change
  // in the lines or their order here shows in the dumps of both.
  dumper.line(2, L"double thickness(): %f", {round->thickness()});
  dumper.line(2, L"AcGeVector3d normal() : %s", {round->normal()});
  dumper.line(2, L"AcGePoint3d center() : %s", {round->center()});
  dumper.line(2, L"double radius(): %f", {round->radius()});
}

// A ray and a construction line write the same two lines.
template <class Unbounded>
void dumpUnbounded(CDwgExportImpl& dumper, const Unbounded* curve) {
  dumper.line(2, L"AcGePoint3d basePoint() : %s", {curve->basePoint()});
  dumper.line(2, L"AcGeVector3d unitDir() : %s", {curve->unitDir()});
}
}  // namespace

void CDwgExportImpl::dumpArc(OdDbEntity* entity) {
  // Nothing checks this cast, nor those that open the other methods here: a wrong class would be
  // read as if it were an arc. The choice of method must already rest on the entity's class.
  auto* a = static_cast<OdDbArc*>(entity);
  dumpRound(*this, a);
  // The angles are written as the arc returns them, with no conversion of units.
  line(2, L"double startAngle(): %f", {a->startAngle()});
  line(2, L"double endAngle(): %f", {a->endAngle()});
}

void CDwgExportImpl::dumpCircle(OdDbEntity* entity) {
  dumpRound(*this, static_cast<OdDbCircle*>(entity));
}

void CDwgExportImpl::dumpLine(OdDbEntity* entity) {
  auto* l = static_cast<OdDbLine*>(entity);
  line(2, L"double thickness(): %f", {l->thickness()});
  line(2, L"AcGeVector3d normal() : %s", {l->normal()});
  line(2, L"AcGePoint3d startPoint() : %s", {l->startPoint()});
  line(2, L"AcGePoint3d endPoint() : %s", {l->endPoint()});
}

void CDwgExportImpl::dumpRay(OdDbEntity* entity) {
  dumpUnbounded(*this, static_cast<OdDbRay*>(entity));
}

void CDwgExportImpl::dumpXline(OdDbEntity* entity) {
  dumpUnbounded(*this, static_cast<OdDbXline*>(entity));
}

void CDwgExportImpl::dumpEllipse(OdDbEntity* entity) {
  auto* e = static_cast<OdDbEllipse*>(entity);
  line(2, L"AcGeVector3d normal() : %s", {e->normal()});
  line(2, L"AcGePoint3d center() : %s", {e->center()});
  // The ratio is the minor axis over the major one: with a major axis 10 long, a ratio of 0.5
  // means a minor axis 5 long.
  line(2, L"double radiusRatio(): %f", {e->radiusRatio()});
  line(2, L"AcGeVector3d majorAxis() : %s", {e->majorAxis()});
  line(2, L"AcGeVector3d minorAxis() : %s", {e->minorAxis()});
  line(2, L"double startAngle(): %f", {e->startAngle()});
  line(2, L"double endAngle(): %f", {e->endAngle()});
  line(2, L"Adesk::Boolean isNull() : %d", {e->isNull()});
}

void CDwgExportImpl::dumpLeader(OdDbEntity* entity) {
  auto* l = static_cast<OdDbLeader*>(entity);
  line(2, L"double annoHeight(): %f", {l->annoHeight()});
  line(2, L"double annoWidth(): %f", {l->annoWidth()});
  idLines(2, L"ObjectId annotationObjId :", l->annotationObjId());
  idLines(2, L"ObjectId dimldrblk :", l->dimldrblk());
  idLines(2, L"ObjectId dimensionStyle :", l->dimensionStyle());
  idLines(2, L"ObjectId dimtxsty :", l->dimtxsty());
  line(2, L"AcGeVector3d annotationOffset() : %s", {l->annotationOffset()});
  line(2, L"AcGePoint3d lastVertex() : %s", {l->lastVertex()});
  line(2, L"AcGePoint3d firstVertex() : %s", {l->firstVertex()});
  {
    // A scratch record owned by this block: getDimstyleData fills it and it is deleted at the
    // closing brace.
    auto record = std::make_unique<OdDbDimStyleTableRecord>();
    OdResult status = l->getDimstyleData(record.get());
    line(2, L"Acad::ErrorStatus getDimstyleData() : %d", {status});
    // After a failure only the status is written, so such a leader has one line fewer in the dump.
    if (status == eOk)
      line(3, L"AcDbDimStyleTableRecord Handle : %s", {record->objectId()});
  }
  line(2, L"AcDbLeader::AnnoType annoType() : %d", {l->annoType()});
  line(2, L"AcGeVector3d normal() : %s", {l->normal()});
  line(2, L"Adesk::Boolean isSplined() : %s", {booleanText(l->isSplined())});
  line(2, L"int numVertice() : %d", {l->numVertices()});
  line(2, L"Adesk::Boolean hasHookLine() : %s", {booleanText(l->hasHookLine())});
  line(2, L"Adesk::Boolean hasArrowHead() : %s", {booleanText(l->hasArrowHead())});
  line(2, L"double dimasz() : %f", {l->dimasz()});
  // The colour is reduced to its index, which is what the %d of this line takes.
  line(2, L"icolorIndex dimclrd(): %d", {l->dimclrd().colorIndex()});
  line(2, L"double dimgap() : %f", {l->dimgap()});
  line(2, L"AcDb::LineWeight dimlwd() : %s", {lineWeightName(l->dimlwd())});
  line(2, L"Adesk::Boolean dimsah() : %s", {booleanText(l->dimsah())});
  line(2, L"double dimscale() : %f", {l->dimscale()});
  line(2, L"int dimtad() : %d", {l->dimtad()});
  line(2, L"double dimtxt() : %f", {l->dimtxt()});
  // Vertices are numbered from 0, so a leader with three of them writes 0, 1 and 2, and one with
  // none writes nothing here.
  for (int i = 0; i < l->numVertices(); ++i)
    line(2, L"AcGePoint3d vertexAt %d : %s", {i, l->vertexAt(i)});
}

void CDwgExportImpl::dumpPolyline(OdDbEntity* entity) {
  auto* p = static_cast<OdDbPolyline*>(entity);
  line(2, L"double thickness(): %f", {p->thickness()});
  line(2, L"AcGeVector3d normal() : %s", {p->normal()});
  line(2, L"Adesk::Boolean isClosed() : %d", {p->isClosed()});
  line(2, L"Adesk::Boolean isOnlyLines() : %d", {p->isOnlyLines()});
  line(2, L"double elevation() : %f", {p->elevation()});
  line(2, L"Adesk::Boolean hasPlinegen() : %d", {p->hasPlinegen()});
  // Starts at 0 because the width line is written even when getConstantWidth reports an error. The
  // status line above it tells whether the number can be relied on.
  double width = 0.0;
  line(2, L"Acad::ErrorStatus getConstantWidth() : %d", {p->getConstantWidth(width)});
  line(3, L"ConstantWidth : %f", {width});
  line(2, L"Adesk::Boolean hasBulges() : %d", {p->hasBulges()});
  line(2, L"Adesk::Boolean hasWidth() : %d", {p->hasWidth()});
  line(2, L"Adesk::Boolean hasVertexIdentifiers() : %d", {0});
  // The count is turned into an int for the %d formats and the loop, and each index is turned back
  // to unsigned for the getters.
  const int count = static_cast<int>(p->numVerts());
  line(2, L"int numVerts() : %d", {count});
  OdGePoint3d point;
  // These live outside the loop and are not reset for each vertex. If a getter fails and leaves
  // its argument alone, the value line repeats the previous vertex's number, so each value has to
  // be read together with the status written just before it.
  double bulge = 0.0, startWidth = 0.0, endWidth = 0.0;
  for (int i = 0; i < count; ++i) {
    const auto index = static_cast<unsigned>(i);
    line(2, L"Acad::ErrorStatus getPointAt() : %d", {p->getPointAt(index, point)});
    line(3, L"VertPoint %d: %s", {i, point});
    // The bulge is the tangent of a quarter of the arc's angle: 0 is a straight segment and 1 a
    // half circle, since a quarter of 180 degrees is 45 and its tangent is 1. The getter fills it
    // before the next line prints it.
    line(2, L"Acad::ErrorStatus getBulgeAt() : %d", {p->getBulgeAt(index, bulge)});
    line(3, L"VertBulge %d: %f", {i, bulge});
    line(2, L"Acad::ErrorStatus getWidthsAt() : %d", {p->getWidthsAt(index, startWidth, endWidth)});
    line(3, L"VertStartWidth %d: %f", {i, startWidth});
    line(3, L"VertEndWidth %d: %f", {i, endWidth});
  }
}

void CDwgExportImpl::dump3dPolyline(OdDbEntity* entity) {
  auto* p = static_cast<OdDb3dPolyline*>(entity);
  line(2, L"AcDb::Poly3dType polyType() : %d", {p->polyType()});
  line(2, L"Adesk::Boolean isClosed() : %d", {p->isClosed()});
  // The iterator is handed over to this method and deleted on every way out. When there is none,
  // the dump ends after the two lines above.
  std::unique_ptr<OdDbObjectIterator> vertices(p->vertexIterator());
  if (!vertices)
    return;
  // Counts the vertices written, not the steps taken, so the numbers stay consecutive when
  // something else is passed over: a vertex, another object and a vertex give 0 and 1.
  int written = 0;
  // Goes from the beginning forwards and passes over erased vertices. Both calls carry that last
  // flag and must agree on it.
  for (vertices->start(true, true); !vertices->done(); vertices->step(false, true)) {
    Opened<OdDbEntity> vertex(vertices->entity());
    // A checked cast, unlike the one at the top: it gives null for an object of another class,
    // which is then skipped without a line.
    auto* typed = odrxCast<OdDb3dPolylineVertex>(vertex.get());
    if (!typed)
      continue;
    line(2, L"AcDb3dVertex : %d", {written++});
    line(3, L"AcDb::Vertex3dType vertexType() : %d", {typed->vertexType()});
    line(3, L"AcGePoint3d position() : %s", {typed->position()});
  }
}

void CDwgExportImpl::dumpSpline(OdDbEntity* entity) {
  auto* s = static_cast<OdDbSpline*>(entity);
  line(2, L"Adesk::Boolean isNull() : %d", {s->isNull()});
  line(2, L"double fitTolerance() : %f", {s->fitTolerance()});
  line(2, L"int degree() : %d", {s->degree()});
  line(2, L"Adesk::Boolean isRational() : %d", {s->isRational()});
  // The count is read once and used for both the written line and the loop below, so the number
  // announced matches the entries that follow.
  const int controlPoints = s->numControlPoints();
  line(2, L"int numControlPoints() : %d", {controlPoints});
  line(2, L"Adesk::Boolean hasFitData() : %d", {s->hasFitData()});
  const int fitPoints = s->numFitPoints();
  line(2, L"int numFitPoints() : %d", {fitPoints});
  OdGeVector3d startTangent, endTangent;
  // Both tangents are filled while this line's arguments are built, so it has to stay ahead of the
  // two lines that print them. Those are written whatever the status.
  line(2, L"Acad::ErrorStatus getFitTangents : %d", {s->getFitTangents(startTangent, endTangent)});
  line(3, L"AcGeVector3d startTangent : %s", {startTangent});
  line(3, L"AcGeVector3d endTangent : %s", {endTangent});
  // One point serves both loops. A read that fails without setting it leaves the point read
  // before, possibly the last control point when the first fit point fails.
  OdGePoint3d point;
  for (int i = 0; i < controlPoints; ++i) {
    line(2, L"AcDb3dVertex : %d", {i});
    line(3, L"double weightAt(%d) : %f", {i, s->weightAt(i)});
    line(3, L"Acad::ErrorStatus getControlPointAt(%d) : %d", {i, s->getControlPointAt(i, point)});
    line(3, L"AcGePoint3d ControlPoint : %s", {point});
  }
  // A spline with no fit points writes nothing here. The numbering starts again at 0, apart from
  // that of the control points.
  for (int i = 0; i < fitPoints; ++i) {
    line(3, L"Acad::ErrorStatus getFitPointAt(%d) : %d", {i, s->getFitPointAt(i, point)});
    line(3, L"AcGePoint3d FitPoint : %s", {point});
  }
}

void CDwgExportImpl::dumpMline(OdDbEntity* entity) {
  auto* m = static_cast<OdDbMline*>(entity);
  line(2, L"AcGeVector3d normal() : %s", {m->normal()});
  line(2, L"bool closedMline() : %s", {booleanText(m->closedMline())});
  line(2, L"Mline::MlineJustification justification() : %d", {m->justification()});
  line(2, L"double scale() : %f", {m->scale()});
  line(2, L"bool supressEndCaps() : %s", {booleanText(m->supressEndCaps())});
  line(2, L"bool supressStartCaps() : %s", {booleanText(m->supressStartCaps())});
  idLines(2, L"ObjectId Mlinestyle :", m->style());
  line(2, L"Acad::ErrorStatus getPlane()");
  OdGePlane plane;
  // The plane must be filled before getCoordSystem splits it into an origin and two axis vectors,
  // which are then written one to a line.
  m->getPlane(plane);
  OdGePoint3d origin;
  OdGeVector3d axis1, axis2;
  plane.getCoordSystem(origin, axis1, axis2);
  line(3, L"AcGePoint3d origin : %s", {origin});
  line(3, L"AcGeVector3d axis1() : %s", {axis1});
  line(3, L"AcGeVector3d axis2() : %s", {axis2});
  const int count = m->numVertices();
  line(2, L"int numVertices() : %d", {count});
  // The index runs from 0 to one below the count written above, so a multiline without vertices
  // ends the dump at that count.
  for (int i = 0; i < count; ++i)
    line(3, L"AcGePoint3d vertexAt(%d) : %s", {i, m->vertexAt(i)});
}
