/*
 * Reduces curves to signatures that can be compared within a tolerance, so that the same edge
 * found twice is recognised. createSimpleGraph picks the signature class for an entity and fills
 * it through initFrom; isLess then orders signatures of one kind, and EdgeSignatureSet keeps the
 * first of those that are equal. collectPoints feeds characteristic points of a curve into a
 * SignaturePointSet, which drops points it already holds. Several signatures normalise their data,
 * so that the direction in which an edge was drawn doesn't count.
 */
#include "xedges/EdgeSignatures.h"

#include <algorithm>
#include <cmath>

#include "oda/Db3dPolyline.h"
#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbEllipse.h"
#include "oda/DbLine.h"
#include "oda/DbPoint.h"
#include "oda/DbSpline.h"

namespace {

// -1 when a is before b, 1 when after, 0 within the tolerance.
int compareNumbers(double a, double b) {
  // Equality within a tolerance doesn't carry over: with tolerance t, 0 equals 0.8t and 0.8t
  // equals 1.6t, but 0 is before 1.6t. Sorting needs a stricter order, which snappedLess gives.
  if (a - b < -kSignatureTolerance)
    return -1;
  if (b - a < -kSignatureTolerance)
    return 1;
  return 0;
}

// -1, 1 or 0 for the first coordinate that decides, as pointLess has it.
int comparePoints(const OdGePoint3d& a, const OdGePoint3d& b) {
  // 0 means that neither point is less, which serves as equality throughout this code.
  return pointLess(a, b) ? -1 : pointLess(b, a) ? 1 : 0;
}

int compareVectors(const OdGeVector3d& a, const OdGeVector3d& b) {
  if (const int order = compareNumbers(a.x, b.x))
    return order;
  if (const int order = compareNumbers(a.y, b.y))
    return order;
  return compareNumbers(a.z, b.z);
}

// The first pair of points that differs decides.
int comparePointLists(const std::vector<OdGePoint3d>& a, const std::vector<OdGePoint3d>& b) {
  // Stops at the end of the shorter list and then answers 0, so callers compare the sizes first.
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (const int order = comparePoints(a[i], b[i]))
      return order;
  return 0;
}

// Where the coordinate falls on a grid of the tolerance: monotone in the
// coordinate, so ordering by it is a strict weak order.
OdGePoint3d snapped(const OdGePoint3d& p) {
  // Good for ordering only, not for equality: with tolerance t, 1.9t and 2.1t are within the
  // tolerance but fall into cells 1 and 2.
  return OdGePoint3d(std::floor(p.x / kSignatureTolerance), std::floor(p.y / kSignatureTolerance),
                     std::floor(p.z / kSignatureTolerance));
}

bool snappedLess(const OdGePoint3d& a, const OdGePoint3d& b) {
  const OdGePoint3d sa = snapped(a), sb = snapped(b);
  if (sa.x != sb.x)
    return sa.x < sb.x;
  if (sa.y != sb.y)
    return sa.y < sb.y;
  return sa.z < sb.z;
}

// An arc's or ellipse's angles as seen with the other's normal: mirrored
// when the normals are opposite. Answers -1 or 1 when the normals alone
// decide the order, 0 otherwise.
int alignAngles(const OdGeVector3d& normal, const OdGeVector3d& otherNormal, double& start, double& end) {
  // Opposite normals count as parallel too and go on to the mirroring; only truly different planes
  // are ordered by their normals.
  if (!normal.isParallelTo(otherNormal))
    return compareVectors(normal, otherNormal);
  if (std::fabs(normal.angleTo(otherNormal) - M_PI) <= kSignatureTolerance) {
    // Seen from the other side the curve runs backwards, so the mirrored end becomes the start. An
    // arc from 0 to a quarter turn becomes one from a quarter to a half turn. The temporary is
    // needed because end is overwritten before start is set.
    const double mirroredStart = mirrorAngle(end);
    end = mirrorAngle(start);
    start = mirroredStart;
  }
  return 0;
}

template <class T>
const T* sameKind(const CTvSimpleGraphBase& self, const CTvSimpleGraphBase& other) {
  // The kind check is what makes the cast valid. Signatures of different kinds get null, so isLess
  // answers false both ways; kinds have to be kept apart before ordering.
  return other.kind() == self.kind() ? static_cast<const T*>(&other) : nullptr;
}

void addPositionOf(const OdDbEntity* vertexEntity, SignaturePointSet& vertices) {
  if (auto* vertex = odrxCast<OdDb3dPolylineVertex>(vertexEntity))
    vertices.insert(vertex->position());
}

}  // namespace

bool pointLess(const OdGePoint3d& a, const OdGePoint3d& b) {
  const double differences[3] = {a.x - b.x, a.y - b.y, a.z - b.z};
  // A coordinate closer than the tolerance is passed over and the next one decides: with tolerance
  // t, (0, 5, 0) against (0.5t, 3, 0) is settled by y, and the first point is not less.
  for (double difference : differences)
    if (std::fabs(difference) >= kSignatureTolerance)
      return difference < -kSignatureTolerance;
  return false;
}

// Reflects the angle about the quarter turn and lifts negative results by full turns: three
// quarters of a turn gives minus a quarter, then three quarters. A result just below zero stays,
// so that rounding doesn't throw a zero angle to nearly a full turn.
double mirrorAngle(double angle) {
  double mirrored = M_PI - angle;
  while (mirrored < -kSignatureTolerance)
    mirrored += 2 * M_PI;
  return mirrored;
}

bool SignaturePointSet::insert(const OdGePoint3d& point) {
  // Every held point is checked because an equal one may lie in a neighbouring grid cell, where a
  // binary search by snappedLess could miss it. Of points within the tolerance the first inserted
  // stays.
  for (const OdGePoint3d& held : m_points)
    if (comparePoints(held, point) == 0)
      return false;
  // Keeps the points sorted whatever order they arrive in, which lets comparePointLists compare
  // two sets position by position.
  m_points.insert(std::upper_bound(m_points.begin(), m_points.end(), point, snappedLess), point);
  return true;
}

// As in the other signatures, an entity of the wrong class gives false and leaves the members
// unchanged.
bool CTvSimpleGraphPoint::initFrom(const OdDbEntity* entity) {
  auto* point = odrxCast<OdDbPoint>(entity);
  if (!point)
    return false;
  m_position = point->position();
  return true;
}

bool CTvSimpleGraphPoint::isLess(const CTvSimpleGraphBase& other) const {
  auto* that = sameKind<CTvSimpleGraphPoint>(*this, other);
  return that && pointLess(m_position, that->m_position);
}

void CTvSimpleGraphPoint::collectPoints(SignaturePointSet& points) const {
  points.insert(m_position);
}

bool CTvSimpleGraphLine::initFrom(const OdDbEntity* entity) {
  auto* line = odrxCast<OdDbLine>(entity);
  if (!line)
    return false;
  m_start = line->startPoint();
  m_end = line->endPoint();
  // Puts the lesser end first, so a line from (5, 0, 0) to (0, 0, 0) gets the same signature as
  // one drawn the other way.
  if (pointLess(m_end, m_start))
    std::swap(m_start, m_end);
  return true;
}

bool CTvSimpleGraphLine::isLess(const CTvSimpleGraphBase& other) const {
  auto* that = sameKind<CTvSimpleGraphLine>(*this, other);
  if (!that)
    return false;
  if (pointLess(m_start, that->m_start))
    return true;
  return m_start.isEqualTo(that->m_start) && pointLess(m_end, that->m_end);
}

void CTvSimpleGraphLine::collectPoints(SignaturePointSet& points) const {
  points.insert(m_start);
  points.insert(m_end);
}

// The vertices go into a sorted set, so neither direction nor repeated vertices count. A mesh side
// that meshToEdgePolylines delivers twice, once in each direction, therefore gives two equal
// signatures.
bool CTvSimpleGraph3DPolyLine::initFrom(const OdDbEntity* entity) {
  auto* polyline = odrxCast<OdDb3dPolyline>(entity);
  if (!polyline)
    return false;
  // Emptied first, so that vertices of an earlier entity don't remain when the object is filled
  // again.
  m_vertices = SignaturePointSet();
  // A polyline in no database still holds the vertices appended to it.
  for (const OdDbEntity* vertex : polyline->heldVertices())
    addPositionOf(vertex, m_vertices);
  std::unique_ptr<OdDbObjectIterator> it(polyline->vertexIterator());
  for (it->start(); !it->done(); it->step()) {
    OdDbEntity* vertex = it->entity();
    addPositionOf(vertex, m_vertices);
    // The iterator hands out opened vertices, and each must be closed again once its position is
    // taken.
    if (vertex)
      vertex->close();
  }
  return true;
}

bool CTvSimpleGraph3DPolyLine::isLess(const CTvSimpleGraphBase& other) const {
  auto* that = sameKind<CTvSimpleGraph3DPolyLine>(*this, other);
  if (!that)
    return false;
  // The number of distinct vertices decides first, which also gives comparePointLists lists of
  // equal length.
  if (m_vertices.size() != that->m_vertices.size())
    return m_vertices.size() < that->m_vertices.size();
  return comparePointLists(m_vertices.points(), that->m_vertices.points()) < 0;
}

void CTvSimpleGraph3DPolyLine::collectPoints(SignaturePointSet& points) const {
  for (const OdGePoint3d& vertex : m_vertices.points())
    points.insert(vertex);
}

bool CTvSimpleGraphCircle::initFrom(const OdDbEntity* entity) {
  auto* circle = odrxCast<OdDbCircle>(entity);
  if (!circle)
    return false;
  m_center = circle->center();
  m_radius = circle->radius();
  return true;
}

bool CTvSimpleGraphCircle::isLess(const CTvSimpleGraphBase& other) const {
  auto* that = sameKind<CTvSimpleGraphCircle>(*this, other);
  if (!that)
    return false;
  // The radius matters only for equal centres: of two circles about the origin, radius 2 comes
  // before radius 3.
  if (const int order = comparePoints(m_center, that->m_center))
    return order < 0;
  return compareNumbers(m_radius, that->m_radius) < 0;
}

void CTvSimpleGraphCircle::collectPoints(SignaturePointSet& points) const {
  points.insert(m_center);
}

bool CTvSimpleGraphArc::initFrom(const OdDbEntity* entity) {
  auto* arc = odrxCast<OdDbArc>(entity);
  if (!arc)
    return false;
  m_center = arc->center();
  arc->getStartPoint(m_start);
  arc->getEndPoint(m_end);
  m_normal = arc->normal();
  m_startAngle = arc->startAngle();
  m_endAngle = arc->endAngle();
  m_radius = arc->radius();
  return true;
}

bool CTvSimpleGraphArc::isLess(const CTvSimpleGraphBase& other) const {
  auto* that = sameKind<CTvSimpleGraphArc>(*this, other);
  if (!that)
    return false;
  if (const int order = comparePoints(m_center, that->m_center))
    return order < 0;
  if (const int order = compareNumbers(m_radius, that->m_radius))
    return order < 0;
  // Works on copies, since alignAngles may mirror them to suit the other arc while the stored
  // angles must stay as read. An arc from 0 to a quarter turn about +Z equals one from a quarter
  // to a half turn about -Z.
  double start = m_startAngle, end = m_endAngle;
  if (const int order = alignAngles(m_normal, that->m_normal, start, end))
    return order < 0;
  // Only this arc's angles were aligned; the other's are used as stored. The end angle counts when
  // the starts are equal.
  const int startOrder = compareNumbers(start, that->m_startAngle);
  return startOrder < 0 || (startOrder == 0 && compareNumbers(end, that->m_endAngle) < 0);
}

void CTvSimpleGraphArc::collectPoints(SignaturePointSet& points) const {
  points.insert(m_start);
  points.insert(m_center);
}

bool CTvSimpleGraphEllipse::initFrom(const OdDbEntity* entity) {
  auto* ellipse = odrxCast<OdDbEllipse>(entity);
  if (!ellipse)
    return false;
  m_center = ellipse->center();
  m_normal = ellipse->normal();
  m_startAngle = ellipse->startAngle();
  m_endAngle = ellipse->endAngle();
  m_radiusRatio = ellipse->radiusRatio();
  m_majorAxis = ellipse->majorAxis();
  m_minorAxis = ellipse->minorAxis();
  return true;
}

bool CTvSimpleGraphEllipse::isLess(const CTvSimpleGraphBase& other) const {
  auto* that = sameKind<CTvSimpleGraphEllipse>(*this, other);
  if (!that)
    return false;
  // Centre, both axes, normal, angles and ratio are tried in this order, and the first difference
  // decides.
  if (const int order = compareVectors(m_center.asVector(), that->m_center.asVector()))
    return order < 0;
  if (const int order = compareVectors(m_majorAxis, that->m_majorAxis))
    return order < 0;
  if (const int order = compareVectors(m_minorAxis, that->m_minorAxis))
    return order < 0;
  // Copies again, for the same reason as with arcs; after the alignment both pairs of angles refer
  // to the other ellipse's normal.
  double start = m_startAngle, end = m_endAngle;
  if (const int order = alignAngles(m_normal, that->m_normal, start, end))
    return order < 0;
  if (const int order = compareNumbers(start, that->m_startAngle))
    return order < 0;
  if (const int order = compareNumbers(end, that->m_endAngle))
    return order < 0;
  return compareNumbers(m_radiusRatio, that->m_radiusRatio) < 0;
}

void CTvSimpleGraphEllipse::collectPoints(SignaturePointSet& points) const {
  points.insert(m_center);
}

bool CTvSimpleGraphSPLine::initFrom(const OdDbEntity* entity) {
  auto* spline = odrxCast<OdDbSpline>(entity);
  if (!spline)
    return false;
  // assign sizes the list for the indexed writes below and discards points of an earlier spline.
  // The points keep the spline's own order and are not sorted.
  m_controlPoints.assign(static_cast<size_t>(spline->numControlPoints()), OdGePoint3d());
  for (int i = 0; i < spline->numControlPoints(); ++i)
    spline->getControlPointAt(i, m_controlPoints[static_cast<size_t>(i)]);
  m_fitPoints.assign(static_cast<size_t>(spline->numFitPoints()), OdGePoint3d());
  for (int i = 0; i < spline->numFitPoints(); ++i)
    spline->getFitPointAt(i, m_fitPoints[static_cast<size_t>(i)]);
  return true;
}

bool CTvSimpleGraphSPLine::isLess(const CTvSimpleGraphBase& other) const {
  auto* that = sameKind<CTvSimpleGraphSPLine>(*this, other);
  if (!that)
    return false;
  // Both counts are settled before any point is compared, because comparePointLists ignores what
  // one list has beyond the other. Fit points decide only between splines with equal control
  // points.
  if (m_controlPoints.size() != that->m_controlPoints.size())
    return m_controlPoints.size() < that->m_controlPoints.size();
  if (m_fitPoints.size() != that->m_fitPoints.size())
    return m_fitPoints.size() < that->m_fitPoints.size();
  if (const int order = comparePointLists(m_controlPoints, that->m_controlPoints))
    return order < 0;
  return comparePointLists(m_fitPoints, that->m_fitPoints) < 0;
}

void CTvSimpleGraphSPLine::collectPoints(SignaturePointSet& points) const {
  for (const OdGePoint3d& point : m_controlPoints)
    points.insert(point);
}

std::unique_ptr<CTvSimpleGraphBase> createSimpleGraph(const OdDbEntity* entity, int& kind) {
  std::unique_ptr<CTvSimpleGraphBase> made;
  if (odrxCast<OdDbPoint>(entity))
    made = std::make_unique<CTvSimpleGraphPoint>();
  else if (odrxCast<OdDbLine>(entity))
    made = std::make_unique<CTvSimpleGraphLine>();
  else if (odrxCast<OdDbCircle>(entity))
    made = std::make_unique<CTvSimpleGraphCircle>();
  else if (odrxCast<OdDbArc>(entity))
    made = std::make_unique<CTvSimpleGraphArc>();
  else if (odrxCast<OdDbEllipse>(entity))
    made = std::make_unique<CTvSimpleGraphEllipse>();
  else if (odrxCast<OdDbSpline>(entity))
    made = std::make_unique<CTvSimpleGraphSPLine>();
  else if (odrxCast<OdDb3dPolyline>(entity))
    made = std::make_unique<CTvSimpleGraph3DPolyLine>();
  // For a class without a signature, such as a lightweight polyline, the answer is null and kind
  // keeps the caller's value, so the pointer has to be tested before kind is used.
  if (!made)
    return nullptr;
  kind = made->kind();
  // The result needs no check: the class was tested above with the same cast that initFrom makes.
  made->initFrom(entity);
  return made;
}

// Takes ownership of a signature that must not be null. It is compared only with those of its own
// kind, one after another; a duplicate gives false and is destroyed on return, so the caller can
// tell that the edge was already known.
bool EdgeSignatureSet::insert(std::unique_ptr<CTvSimpleGraphBase> signature) {
  auto& held = m_byKind[signature->kind()];
  for (const auto& existing : held)
    if (existing->isEqual(*signature))
      return false;
  held.push_back(std::move(signature));
  return true;
}
