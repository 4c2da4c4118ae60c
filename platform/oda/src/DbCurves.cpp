// Curves with plain data: ellipses, leaders, lightweight polylines,
// splines and multilines.
#include "Builtin.h"
#include "DbPlane.h"
#include "oda/DbDimStyleTableRecord.h"
#include "oda/DbEllipse.h"
#include "oda/DbLeader.h"
#include "oda/DbMline.h"
#include "oda/DbPolyline.h"
#include "oda/DbSpline.h"

ODRX_BUILTIN_MEMBERS_NAMED(OdDbEllipse, OdDbCurve, odNewBuiltin<OdDbEllipse>, L"AcDbEllipse", L"ELLIPSE")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbLeader, OdDbCurve, odNewBuiltin<OdDbLeader>, L"AcDbLeader", L"LEADER")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbPolyline, OdDbCurve, odNewBuiltin<OdDbPolyline>, L"AcDbPolyline", L"LWPOLYLINE")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbSpline, OdDbCurve, odNewBuiltin<OdDbSpline>, L"AcDbSpline", L"SPLINE")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbMline, OdDbEntity, odNewBuiltin<OdDbMline>, L"AcDbMline", L"MLINE")

OdGeVector3d OdDbEllipse::minorAxis() const {
  // The normal is brought to length 1 so that only the major axis and the ratio set the result's
  // length. Normal (0,0,1), major axis (4,0,0) and ratio 0.5 give (0,2,0).
  return m_normal.normal().crossProduct(m_majorAxis) * m_radiusRatio;
}

OdResult OdDbEllipse::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const {
  return odPlaneThrough(m_center, m_normal, plane, planarity);
}

ODDB_DEFINE_FILING(OdDbEllipse, OdDbCurve, ODDB_ELLIPSE_FIELDS)

OdGePoint3d OdDbLeader::vertexAt(int index) const {
  // A bad index yields a default point and no error, so callers who must tell the two apart check
  // numVertices() first.
  return index >= 0 && index < numVertices() ? m_vertices[static_cast<size_t>(index)] : OdGePoint3d();
}

bool OdDbLeader::appendVertex(const OdGePoint3d& point) {
  assertWriteEnabled();
  m_vertices.push_back(point);
  return true;
}

OdResult OdDbLeader::getDimstyleData(OdDbDimStyleTableRecord* record) const {
  return odGetDimstyleData(*this, record);
}

void OdDbLeader::setDimstyleData(const OdDbDimStyleTableRecord* record) {
  // A null record leaves the leader as it is.
  if (record)
    odCopyDimVars(*record, *this);
}

OdResult OdDbLeader::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const {
  return odPlaneThrough(firstVertex(), m_normal, plane, planarity);
}

// The filing macro takes a single field list, so the two lists are joined here. Their order is the
// order of the values in the file.
#define ODDB_LEADER_ALL_FIELDS(X) ODDB_LEADER_FIELDS(X) ODDB_DIMVARS(X)
ODDB_DEFINE_FILING(OdDbLeader, OdDbCurve, ODDB_LEADER_ALL_FIELDS)

OdResult OdDbPolyline::addVertexAt(unsigned index, const OdGePoint2d& point, double bulge, double startWidth,
                                   double endWidth) {
  // An index equal to numVerts() is allowed and appends.
  if (index > numVerts())
    return eInvalidInput;
  double constant = 0;
  // A negative width asks for the polyline's constant width, or 0 where the widths differ or there
  // is no vertex yet. With all widths at 2, passing -1 and 3 stores 2 and 3. This has to be
  // settled before the new vertex goes in.
  if ((startWidth < 0 || endWidth < 0) && getConstantWidth(constant) != eOk)
    constant = 0;
  startWidth = startWidth < 0 ? constant : startWidth;
  endWidth = endWidth < 0 ? constant : endWidth;
  assertWriteEnabled();
  m_points.insert(m_points.begin() + index, point);
  m_bulges.insert(m_bulges.begin() + index, bulge);
  m_startWidths.insert(m_startWidths.begin() + index, startWidth);
  m_endWidths.insert(m_endWidths.begin() + index, endWidth);
  return eOk;
}

// The per-vertex lists may come from setters (or a file) in other lengths:
// a vertex without an entry has the value 0.
namespace {
double entryAt(const std::vector<double>& values, unsigned index) {
  return index < values.size() ? values[index] : 0.0;
}
}  // namespace

OdResult OdDbPolyline::getPointAt(unsigned index, OdGePoint3d& point) const {
  if (index >= numVerts())
    return eInvalidInput;
  // Vertices are stored as 2D points in the polyline's own plane; elevation and normal take them
  // to world space. The 2D overload returns the stored values without this step.
  point = odEcsToWorld(m_points[index], m_elevation, m_normal);
  return eOk;
}

OdResult OdDbPolyline::getPointAt(unsigned index, OdGePoint2d& point) const {
  if (index >= numVerts())
    return eInvalidInput;
  point = m_points[index];
  return eOk;
}

OdResult OdDbPolyline::getBulgeAt(unsigned index, double& bulge) const {
  if (index >= numVerts())
    return eInvalidInput;
  bulge = entryAt(m_bulges, index);
  return eOk;
}

OdResult OdDbPolyline::setPointAt(unsigned index, const OdGePoint2d& point) {
  if (index >= numVerts())
    return eInvalidInput;
  assertWriteEnabled();
  m_points[index] = point;
  return eOk;
}

OdResult OdDbPolyline::setBulgeAt(unsigned index, double bulge) {
  if (index >= numVerts())
    return eInvalidInput;
  assertWriteEnabled();
  // The list may be shorter than the vertex list, so it is first brought to the same length, with
  // zeros for the vertices that had no entry.
  m_bulges.resize(numVerts(), 0.0);
  m_bulges[index] = bulge;
  return eOk;
}

OdResult OdDbPolyline::removeVertexAt(unsigned index) {
  if (index >= numVerts())
    return eInvalidInput;
  assertWriteEnabled();
  // A list that ends before the index has nothing to give up, and erasing there would be
  // undefined. In the others the later entries move down together with their points.
  auto drop = [index](auto& values) {
    if (index < values.size())
      values.erase(values.begin() + index);
  };
  drop(m_points);
  drop(m_bulges);
  drop(m_startWidths);
  drop(m_endWidths);
  return eOk;
}

OdResult OdDbPolyline::getWidthsAt(unsigned index, double& startWidth, double& endWidth) const {
  if (index >= numVerts())
    return eInvalidInput;
  startWidth = entryAt(m_startWidths, index);
  endWidth = entryAt(m_endWidths, index);
  return eOk;
}

OdResult OdDbPolyline::getConstantWidth(double& width) const {
  // Without a vertex there is no width to report. On either failure the caller's variable keeps
  // its value.
  if (numVerts() == 0)
    return eNotApplicable;
  double first = entryAt(m_startWidths, 0);
  // Start and end widths must all equal the first one exactly. Missing entries count as 0, so
  // three vertices with the widths 2 and 2 on file have no constant width, while empty lists give
  // the constant width 0.
  for (unsigned i = 0; i < numVerts(); ++i)
    if (entryAt(m_startWidths, i) != first || entryAt(m_endWidths, i) != first)
      return eNotApplicable;
  width = first;
  return eOk;
}

void OdDbPolyline::setConstantWidth(double width) {
  assertWriteEnabled();
  // Replaces both lists, whatever their length, with one entry for each vertex. On an empty
  // polyline this stores nothing, so the width is not remembered for vertices added later.
  m_startWidths.assign(numVerts(), width);
  m_endWidths.assign(numVerts(), width);
}

bool OdDbPolyline::isOnlyLines() const {
  // An empty polyline passes as well, since no vertex has a bulge.
  for (unsigned i = 0; i < numVerts(); ++i)
    if (entryAt(m_bulges, i) != 0.0)
      return false;
  return true;
}

bool OdDbPolyline::hasWidth() const {
  for (unsigned i = 0; i < numVerts(); ++i)
    if (entryAt(m_startWidths, i) != 0.0 || entryAt(m_endWidths, i) != 0.0)
      return true;
  return false;
}

OdResult OdDbPolyline::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const {
  // The plane goes through the polyline's own origin at its elevation and not through a vertex, so
  // this works on an empty polyline too.
  return odPlaneThrough(odEcsToWorld(OdGePoint2d(), m_elevation, m_normal), m_normal, plane, planarity);
}

ODDB_DEFINE_FILING(OdDbPolyline, OdDbCurve, ODDB_POLYLINE_FIELDS)

namespace {
OdResult pointAt(const std::vector<OdGePoint3d>& points, int index, OdGePoint3d& point) {
  // On a bad index the caller's point is left as it was.
  if (index < 0 || static_cast<size_t>(index) >= points.size())
    return eInvalidInput;
  point = points[static_cast<size_t>(index)];
  return eOk;
}
}  // namespace

OdResult OdDbSpline::getControlPointAt(int index, OdGePoint3d& point) const {
  return pointAt(m_controlPoints, index, point);
}

OdResult OdDbSpline::getFitPointAt(int index, OdGePoint3d& point) const {
  return pointAt(m_fitPoints, index, point);
}

double OdDbSpline::weightAt(int index) const {
  // -1 marks an index without a control point. A spline that is not rational, or a control point
  // beyond the end of the weight list, has the neutral weight 1.
  if (index < 0 || index >= numControlPoints())
    return -1.0;
  if (!m_isRational || static_cast<size_t>(index) >= m_weights.size())
    return 1.0;
  return m_weights[static_cast<size_t>(index)];
}

OdResult OdDbSpline::getFitTangents(OdGeVector3d& startTangent, OdGeVector3d& endTangent) const {
  // Without fit data both of the caller's vectors stay unchanged.
  if (!hasFitData())
    return eNotApplicable;
  startTangent = m_fitStartTangent;
  endTangent = m_fitEndTangent;
  return eOk;
}

ODDB_DEFINE_FILING(OdDbSpline, OdDbCurve, ODDB_SPLINE_FIELDS)

OdGePoint3d OdDbMline::vertexAt(int index) const {
  return index >= 0 && index < numVertices() ? m_vertices[static_cast<size_t>(index)] : OdGePoint3d();
}

void OdDbMline::appendSeg(const OdGePoint3d& point) {
  assertWriteEnabled();
  m_vertices.push_back(point);
}

void OdDbMline::getPlane(OdGePlane& plane) const {
  // This form drops the planarity and the result code; callers who need to notice a failure use
  // the other overload.
  OdDb::Planarity planarity;
  getPlane(plane, planarity);
}

OdResult OdDbMline::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const {
  // An mline without vertices gets the default point from vertexAt(0) here.
  return odPlaneThrough(vertexAt(0), m_normal, plane, planarity);
}

ODDB_DEFINE_FILING(OdDbMline, OdDbEntity, ODDB_MLINE_FIELDS)
