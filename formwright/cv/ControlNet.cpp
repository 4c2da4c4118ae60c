/*
 * Supplies geometry for picking and previewing control vertices. A cursor position is carried
 * along the view direction onto a curve or surface; a point on a spline is then matched to its
 * control polygon by chooseCandidate, and controlPointIndexAt turns a polygon point into an index.
 * For surfaces, buildNetSplines must run before buildNetPolygons, which works from its output. New
 * objects are handed over as raw pointers that the caller must free, for nets through deleteNet.
 */
#include "cv/ControlNet.h"

#include <cmath>
#include <memory>

#include "oda/Db3dPolylineVertex.h"
#include "oda/DbRay.h"
#include "oda/DbXline.h"
#include "sharedkit/tvutads.h"

namespace {

OdGeVector3d viewDirection() {
  // The Z axis is preset because the result of the call below is not checked.
  OdGeVector3d direction = OdGeVector3d::kZAxis;
  tvutads::getCurViewDirection(direction);
  return direction;
}

// Whether the point lies on the segment within the global tolerance.
bool onSegment(const OdGePoint3d& from, const OdGePoint3d& to, const OdGePoint3d& point) {
  const OdGeVector3d along = to - from;
  const double length2 = along.dotProduct(along);
  // t is the point's projection as a fraction of the segment, and 0 when both ends coincide.
  // Clamping measures points beyond an end from that end: on a segment from 0 to 10, a point at 12
  // gets t = 1 and a distance of 2.
  double t = length2 > 0 ? (point - from).dotProduct(along) / length2 : 0;
  t = std::max(0.0, std::min(1.0, t));
  return point.distanceTo(from + along * t) <= OdGeContext::gTol.equalPoint();
}

double curveLength(const OdDbCurve* curve) {
  double end = 0, length = 0;
  // -1 marks a failure, so callers can tell it from a length of zero.
  if (curve->getEndParam(end) != eOk || curve->getDistAtParam(end, length) != eOk)
    return -1;
  return length;
}

}  // namespace

bool pointOnCurveUnderCursor(const OdDbEntity* entity, const OdGePoint3d& cursor, OdGePoint3d& point) {
  auto* curve = odrxCast<OdDbCurve>(entity);
  if (!curve)
    return false;
  OdGePoint3d nearest;
  // A cursor already on the curve is kept as it is, before any projection along the view could
  // move it to another part of the curve.
  if (curve->getClosestPointTo(cursor, nearest) == eOk && nearest.isEqualTo(cursor)) {
    point = cursor;
    return true;
  }
  const OdGeVector3d view = viewDirection();
  // An endless line through the cursor along the view finds where the curve passes exactly under
  // it. When nothing meets the line, the closest point as seen along the view is used instead.
  OdDbXline sight;
  sight.setBasePoint(cursor);
  sight.setUnitDir(view.normal());
  OdGePoint3dArray hits;
  if (curve->intersectWith(&sight, OdDb::kOnBothOperands, hits) == eOk && !hits.isEmpty()) {
    point = hits[0];
    return true;
  }
  return curve->getClosestPointTo(cursor, view, point, false) == eOk;
}

bool pointOnSurfaceUnderCursor(const OdDbSurface* surface, const OdGePoint3d& cursor, OdGePoint3d& point) {
  if (!surface)
    return false;
  OdGeVector3d direction = viewDirection().normal();
  OdArray<OdDbSubentId> faces;
  OdGeDoubleArray distances;
  // A ray runs one way only, so a miss is retried in the opposite direction: the surface may lie
  // on either side of the cursor.
  if (surface->rayTest(cursor, direction, 1e-6, faces, distances) != eOk || distances.isEmpty()) {
    direction = -direction;
    faces.clear();
    distances.clear();
    if (surface->rayTest(cursor, direction, 1e-6, faces, distances) != eOk || distances.isEmpty())
      return false;
  }
  OdDbRay ray;
  ray.setBasePoint(cursor);
  ray.setUnitDir(direction);
  // The ray's direction has unit length, so the distance of a hit serves directly as its
  // parameter.
  return ray.getPointAtParam(distances.last(), point) == eOk;
}

bool buildControlPolygon(const OdDbSpline* spline, OdDb3dPolyline*& polygon, OdGePoint3dArray& points) {
  polygon = nullptr;
  if (!spline || spline->numControlPoints() == 0)
    return false;
  // Corners are gathered apart from points, which is appended to and may already hold entries; the
  // closing test must see this spline's corners only.
  OdGePoint3dArray corners;
  for (int i = 0; i < spline->numControlPoints(); ++i) {
    OdGePoint3d p;
    spline->getControlPointAt(i, p);
    corners.append(p);
  }
  OdGePoint3d start, end;
  const bool endsMeet =
      spline->getStartPoint(start) == eOk && spline->getEndPoint(end) == eOk && start.isEqualTo(end);
  // endsMeet also catches splines that close without being flagged closed. Corners A B C D become
  // A B C D A, while A B C A stays as it is, since another A would add a segment of zero length.
  if ((spline->isClosed() || endsMeet) && !corners.last().isEqualTo(corners.first()))
    corners.append(corners.first());
  auto made = std::make_unique<OdDb3dPolyline>();
  made->setPolyType(OdDb::k3dSimplePoly);
  for (const OdGePoint3d& p : corners) {
    OdDbObjectId none;
    made->appendVertex(none, new OdDb3dPolylineVertex(p));
    points.append(p);
  }
  polygon = made.release();
  return true;
}

bool normalLineCandidate(const OdDbSpline* spline, const OdGePoint3d& point, const OdDb3dPolyline* polygon,
                         OdGePoint3d& candidate) {
  OdGeVector3d bend;
  // Where the second derivative vanishes, as on a straight stretch, there is no direction to
  // follow; chooseCandidate then relies on arc length alone.
  if (!spline || !polygon || spline->getSecondDeriv(point, bend) != eOk || bend.isZeroLength())
    return false;
  OdDbXline normal;
  normal.setBasePoint(point);
  normal.setUnitDir(bend.normal());
  OdGePoint3dArray hits;
  if (polygon->intersectWith(&normal, OdDb::kOnBothOperands, hits) != eOk || hits.isEmpty())
    return false;
  candidate = hits[0];
  for (const OdGePoint3d& hit : hits)
    if (hit.distanceTo(point) < candidate.distanceTo(point))
      candidate = hit;
  return true;
}

bool arcLengthCandidate(const OdDbSpline* spline, const OdGePoint3d& point, const OdDb3dPolyline* polygon,
                        OdGePoint3d& candidate) {
  double along = 0;
  if (!spline || !polygon || spline->getDistAtPoint(point, along) != eOk)
    return false;
  const double splineLength = curveLength(spline), polygonLength = curveLength(polygon);
  // A spline length of zero is refused because it divides below; -1 from a failed measurement is
  // caught by the same test.
  if (splineLength <= 0 || polygonLength < 0)
    return false;
  // With a polygon 120 long and a spline 100 long, a point 25 along the spline lands 30 along the
  // polygon.
  return polygon->getPointAtDist(polygonLength * along / splineLength, candidate) == eOk;
}

bool chooseCandidate(const OdDbSpline* spline, const OdGePoint3d& point, const OdDb3dPolyline* polygon,
                     OdGePoint3d& candidate) {
  OdGePoint3d normalPoint, arcPoint;
  if (!normalLineCandidate(spline, point, polygon, normalPoint))
    return arcLengthCandidate(spline, point, polygon, candidate);
  const bool found = arcLengthCandidate(spline, point, polygon, arcPoint);
  double normalParam = 0, arcParam = 0;
  polygon->getParamAtPoint(normalPoint, normalParam);
  polygon->getParamAtPoint(arcPoint, arcParam);
  // The whole part of a polyline parameter is its segment number: 2.3 and 2.9 share segment 2,
  // while 1.9 and 2.1 do not, however close they are.
  const bool sameSegment = std::abs(std::trunc(normalParam) - std::trunc(arcParam)) < 1;
  candidate = sameSegment ? normalPoint : arcPoint;
  // candidate is written even when the arc-length search failed, so callers must test the result
  // before using it.
  return found;
}

int controlPointIndexAt(const OdDbSpline* spline, const OdGePoint3d& point) {
  if (!spline)
    return -1;
  for (int k = 1; k < spline->numControlPoints(); ++k) {
    OdGePoint3d from, to;
    spline->getControlPointAt(k - 1, from);
    spline->getControlPointAt(k, to);
    // A point lying on control point k is normally found on the segment that ends there and gives
    // k; on a segment from 0 to 10, a point at 7 gives k and one at 4 gives k - 1.
    if (onSegment(from, to, point))
      return point.distanceTo(from) > point.distanceTo(to) ? k : k - 1;
  }
  return -1;
}

bool buildNetSplines(bool alongU, const OdDbNurbSurface* surface, std::vector<OdDbSpline*>& splines) {
  int uDegree = 0, vDegree = 0, uCount = 0, vCount = 0;
  bool rational = false;
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
  OdGeKnotVector uKnots, vKnots;
  if (!surface || surface->get(uDegree, vDegree, rational, uCount, vCount, points, weights, uKnots, vKnots) != eOk)
    return false;
  bool closed = false, periodic = false;
  // alongU here means one line per U index, and such a line runs in V, so closure, degree and
  // knots come from V. In computeInsertRow the same flag means a row running in U.
  if (alongU) {
    surface->isClosedInV(closed);
    surface->isPeriodicInV(periodic);
  } else {
    surface->isClosedInU(closed);
    surface->isPeriodicInU(periodic);
  }
  const int lines = alongU ? uCount : vCount, along = alongU ? vCount : uCount;
  const OdGeKnotVector knots(alongU ? vKnots.asArray() : uKnots.asArray(), 1e-9);
  for (int line = 0; line < lines; ++line) {
    OdGePoint3dArray linePoints;
    OdGeDoubleArray lineWeights;
    for (int k = 0; k < along; ++k) {
      // i stays the U index and j the V index whichever way the line runs. With 4 x 6 control
      // points, alongU gives 4 splines of 6 points.
      const int i = alongU ? line : k, j = alongU ? k : line;
      OdGePoint3d p;
      double w = 1;
      surface->getControlPointAt(i, j, p);
      surface->getWeight(i, j, w);
      linePoints.append(p);
      lineWeights.append(w);
    }
    // Ownership passes to splines, which is appended to and not emptied first.
    auto* spline = new OdDbSpline;
    spline->setNurbsData(alongU ? vDegree : uDegree, rational, closed, periodic, linePoints, knots, lineWeights, 0);
    splines.push_back(spline);
  }
  return true;
}

bool buildNetPolygons(const std::vector<OdDbSpline*>& splines, std::vector<OdDb3dPolyline*>& polygons) {
  if (splines.empty())
    return false;
  for (const OdDbSpline* spline : splines) {
    OdDb3dPolyline* polygon = nullptr;
    OdGePoint3dArray points;
    // A failed build leaves polygon null, and the null is still stored so that both arrays keep
    // matching indexes; deleteNet can delete it harmlessly.
    buildControlPolygon(spline, polygon, points);
    polygons.push_back(polygon);
  }
  return true;
}

bool computeInsertRow(const OdDbNurbSurface* surface, const OdGePoint3d& point, bool alongU, int& degree,
                      bool& rational, bool& closed, bool& periodic, OdGePoint3dArray& points, OdGeDoubleArray& knots,
                      OdGeDoubleArray& weights) {
  double u = 0, v = 0;
  if (!surface || surface->getParameterOfPoint(point, u, v) != eOk)
    return false;
  // A row running in U sits at a fixed V, hence v is passed for alongU.
  if (getCvaddControlPoints(surface, alongU ? v : u, alongU, points, weights) != eOk)
    return false;
  OdGeKnotVector rowKnots;
  if (alongU) {
    surface->getDegreeInU(degree);
    surface->isClosedInU(closed);
    surface->isPeriodicInU(periodic);
    surface->getUKnots(rowKnots);
  } else {
    surface->getDegreeInV(degree);
    surface->isClosedInV(closed);
    surface->isPeriodicInV(periodic);
    surface->getVKnots(rowKnots);
  }
  surface->isRational(rational);
  // knots is appended to, so it must arrive empty to describe this row alone.
  for (int i = 0; i < rowKnots.length(); ++i)
    knots.append(rowKnots[i]);
  return true;
}

bool collectControlRow(const OdDbNurbSurface* surface, bool alongU, int index, OdGePoint3dArray& points) {
  int uCount = 0, vCount = 0;
  if (!surface || !surface->getNumberOfControlPoints(uCount, vCount))
    return false;
  const int count = alongU ? uCount : vCount;
  for (int k = 0; k < count; ++k) {
    OdGePoint3d p;
    // Points read before a failure remain in the array, so its contents count only when the result
    // is true.
    if (surface->getControlPointAt(alongU ? k : index, alongU ? index : k, p) != eOk)
      return false;
    points.append(p);
  }
  return true;
}

void deleteNet(std::vector<OdDbSpline*>& splines, std::vector<OdDb3dPolyline*>& polygons) {
  for (OdDbSpline* spline : splines)
    delete spline;
  for (OdDb3dPolyline* polygon : polygons)
    delete polygon;
  // Emptying the arrays drops the dangling pointers, so a second call does nothing.
  splines.clear();
  polygons.clear();
}
