/*
 * Checks parameters, points, distances and nearest points on lines, circles, arcs, rays and
 * construction lines, and circles found from three points or from two curves they touch. The tests
 * build their curves in memory without a database and compare the answers with known values.
 * Requests that have no answer must come back with a particular error status, or with a false
 * success flag. A shared template writes a curve to a memory filer and reads it into a new object,
 * so stored fields are tested along with the geometry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbLine.h"
#include "oda/DbPolyline.h"
#include "oda/DbRay.h"
#include "oda/DbXline.h"
#include "oda/GeCircArc3d.h"
#include "oda/GeCurve3d.h"

namespace {

void expectPoint(const OdGePoint3d& p, const OdGePoint3d& q, const char* label) {
  EXPECT_NEAR(p.x, q.x, 1e-7) << label;
  EXPECT_NEAR(p.y, q.y, 1e-7) << label;
  EXPECT_NEAR(p.z, q.z, 1e-7) << label;
}

template <class T>
std::unique_ptr<T> copied(const T& original) {
  OdDbMemoryFiler filer(OdDbDwgFiler::kCopyFiler, nullptr);
  original.dwgOutFields(&filer);
  auto copy = std::make_unique<T>();
  OdDbMemoryFiler reader(OdDbDwgFiler::kCopyFiler, nullptr);
  reader.setBuffer(filer.buffer());
  EXPECT_EQ(copy->dwgInFields(&reader), eOk);
  // The reader must stop exactly at the end of the buffer: a field written but not read back would
  // leave data over even if the values compared later were right.
  EXPECT_TRUE(reader.atEnd());
  return copy;
}

TEST(Curves, LineParametersAreDistancesFromItsStart) {
  OdDbLine line;
  line.setStartPoint({0, 0, 0});
  line.setEndPoint({3, 4, 0});
  double param = 0, dist = 0;
  OdGePoint3d p;
  OdGeVector3d d;
  ASSERT_EQ(line.getEndParam(param), eOk);
  EXPECT_NEAR(param, 5, 1e-12);
  ASSERT_EQ(line.getPointAtParam(2.5, p), eOk);
  expectPoint(p, {1.5, 2, 0}, "point at param");
  ASSERT_EQ(line.getDistAtPoint({3, 4, 0}, dist), eOk);
  EXPECT_NEAR(dist, 5, 1e-9);
  ASSERT_EQ(line.getFirstDeriv(1.0, d), eOk);
  // The ends are 5 apart, so the derivative is (3,4,0) / 5. Its unit length is what makes
  // parameters equal to distances.
  EXPECT_TRUE(d.isEqualTo({0.6, 0.8, 0}));
  ASSERT_EQ(line.getClosestPointTo({0, 5, 0}, p), eOk);
  // Measured along (0.6, 0.8), the point (0,5) is 4 from the start, which gives (2.4, 3.2).
  expectPoint(p, {2.4, 3.2, 0}, "closest");
  // Along the line this point falls at -5, before the start. The segment stops at its start, while
  // the extended line goes on to (-3,-4,0).
  ASSERT_EQ(line.getClosestPointTo({-3, -4, 7}, p), eOk);
  expectPoint(p, {0, 0, 0}, "closest beyond the start");
  ASSERT_EQ(line.getClosestPointTo({-3, -4, 7}, p, true), eOk);
  expectPoint(p, {-3, -4, 0}, "closest on the extended line");
  EXPECT_EQ(line.getPointAtParam(6, p), eInvalidInput);
  EXPECT_EQ(line.getParamAtPoint({1, 1, 0}, param), eInvalidInput);
  OdGePlane plane;
  OdDb::Planarity planarity;
  ASSERT_EQ(line.getPlane(plane, planarity), eOk);
  EXPECT_EQ(planarity, OdDb::kLinear);

  line.setThickness(2);
  // The normal is stored with unit length, whatever length is given; a zero vector has no
  // direction and is refused below.
  line.setNormal({0, 0, 5});
  auto copy = copied(line);
  EXPECT_TRUE(copy->endPoint().isEqualTo({3, 4, 0}));
  EXPECT_EQ(copy->thickness(), 2);
  EXPECT_TRUE(copy->normal().isEqualTo(OdGeVector3d::kZAxis));
  EXPECT_EQ(line.setNormal({0, 0, 0}), eInvalidInput);

  // Both ends are still at the same point, so there is no direction to measure parameters along.
  OdDbLine degenerate;
  EXPECT_EQ(degenerate.getEndParam(param), eNotApplicable);
}

TEST(Curves, CircleAndArcRunCounterClockwiseFromTheNormalsXAxis) {
  OdDbCircle circle;
  circle.setCenter({1, 1, 0});
  ASSERT_EQ(circle.setRadius(2), eOk);
  EXPECT_EQ(circle.setRadius(0), eInvalidInput);
  OdGePoint3d p;
  double param = 0, dist = 0;
  ASSERT_EQ(circle.getPointAtParam(M_PI / 2, p), eOk);
  expectPoint(p, {1, 3, 0}, "circle at pi/2");
  ASSERT_EQ(circle.getDistAtParam(M_PI, dist), eOk);
  EXPECT_NEAR(dist, 2 * M_PI, 1e-7);
  EXPECT_TRUE(circle.isClosed());
  // Seen from above, the nearest point of the circle to (5, 1, 3).
  ASSERT_EQ(circle.getClosestPointTo({5, 1, 3}, OdGeVector3d::kZAxis, p), eOk);
  expectPoint(p, {3, 1, 0}, "closest seen from above");
  OdGePlane plane;
  OdDb::Planarity planarity;
  ASSERT_EQ(circle.getPlane(plane, planarity), eOk);
  EXPECT_EQ(planarity, OdDb::kPlanar);
  EXPECT_TRUE(plane.normal().isParallelTo(OdGeVector3d::kZAxis));
  circle.setNormal({1, 0, 0});
  OdGeExtents3d extents;
  circle.getGeomExtents(extents);
  // With its normal along X the circle stands in the plane x = 1 and reaches 2 from its centre in
  // y and z.
  expectPoint(extents.minPoint(), {1, -1, -2}, "upright circle extents");
  EXPECT_NEAR(copied(circle)->radius(), 2, 0);

  OdDbArc arc;
  arc.setRadius(1);
  arc.setStartAngle(0);
  arc.setEndAngle(M_PI / 2);
  ASSERT_EQ(arc.getEndPoint(p), eOk);
  expectPoint(p, {0, 1, 0}, "arc end");
  ASSERT_EQ(arc.getParamAtPoint({0, 1, 0}, param), eOk);
  EXPECT_NEAR(param, M_PI / 2, 1e-9);
  // (-1,0,0) is on the arc's full circle but outside its quarter turn. Nearest points are likewise
  // held to the arc's ends unless extension is asked for.
  EXPECT_EQ(arc.getParamAtPoint({-1, 0, 0}, param), eInvalidInput);
  ASSERT_EQ(arc.getClosestPointTo({-1, 0.1, 0}, p), eOk);
  expectPoint(p, {0, 1, 0}, "closest end of the arc");
  ASSERT_EQ(arc.getClosestPointTo({-2, 0, 0}, p, true), eOk);
  expectPoint(p, {-1, 0, 0}, "closest on the arc's circle");
  EXPECT_NEAR(arc.length(), M_PI / 2, 1e-12);

  // A mirror keeps the arc's points: it now runs from (0,1) to (-1,0).
  OdGeMatrix3d mirror;
  // Setting this one entry of an identity matrix negates x. The ends land on (-1,0) and (0,1), and
  // as the arc must still run counter-clockwise they swap, giving the angles pi/2 to pi.
  mirror.entry[0][0] = -1;
  ASSERT_EQ(arc.transformBy(mirror), eOk);
  arc.getStartPoint(p);
  expectPoint(p, {0, 1, 0}, "mirrored start");
  arc.getEndPoint(p);
  expectPoint(p, {-1, 0, 0}, "mirrored end");
  auto copy = copied(arc);
  EXPECT_NEAR(copy->startAngle(), M_PI / 2, 1e-9);
  EXPECT_NEAR(copy->endAngle(), M_PI, 1e-9);
  OdGeMatrix3d stretch;
  stretch.entry[0][0] = 2;
  EXPECT_EQ(arc.transformBy(stretch), eInvalidInput);
}

// Seen along a direction, the curve's point that shows where the given
// point is: the curve point on the line through the given point along the
// direction, also for curves leaving the plane across the direction.
TEST(Curves, ClosestPointAlongADirectionIsTheOneSeenThere) {
  OdDbLine line, upright;
  line.setEndPoint({3, 0, 5});
  upright.setStartPoint({1, 1, 0});
  upright.setEndPoint({1, 1, 10});
  OdDbPolyline corner;
  corner.setNormal(OdGeVector3d::kXAxis);
  corner.addVertexAt(0, OdGePoint2d(0, 0));
  corner.addVertexAt(1, OdGePoint2d(4, 0));
  corner.addVertexAt(2, OdGePoint2d(4, 4));
  OdDbArc arc;
  arc.setRadius(2);
  arc.setEndAngle(M_PI);
  arc.setNormal(OdGeVector3d(0, -1, 1).normal());
  struct Case {
    const char* label;
    const OdDbCurve* curve;
    OdGePoint3d seen;
    OdGeVector3d direction;
  };
  OdGePoint3d onArc;
  arc.getPointAtParam(2.5, onArc);
  OdGePoint3d onCorner;
  // The first segment is 4 long, so distance 6 falls 2 into the second.
  corner.getPointAtDist(6, onCorner);
  const Case cases[] = {
      {"a line seen from above near its far end", &line, {2.7, 0, 4.5}, OdGeVector3d::kZAxis},
      {"a line seen from the side", &line, {0.6, 0, 1}, OdGeVector3d(1, 1, 0)},
      {"an upright line seen askew", &upright, {1, 1, 9}, OdGeVector3d(1, 0, -1)},
      {"a polyline's second segment", &corner, onCorner, OdGeVector3d(1, 1, 1)},
      {"a tilted arc seen from above", &arc, onArc, OdGeVector3d::kZAxis},
  };
  for (const Case& c : cases) {
    // The given point is pushed 7.5 off the curve along the direction, so plain nearness can give
    // another answer. In the first case it is (2.7, 0, 12), whose nearest point is the far end
    // (3,0,5), yet (2.7, 0, 4.5) must be found.
    const OdGePoint3d given = c.seen + c.direction.normal() * 7.5;
    OdGePoint3d p;
    ASSERT_EQ(c.curve->getClosestPointTo(given, c.direction, p), eOk) << c.label;
    expectPoint(p, c.seen, c.label);
  }
}

TEST(Curves, RaysAndConstructionLinesHaveNoEnd) {
  OdDbRay ray;
  ray.setBasePoint({1, 0, 0});
  ASSERT_EQ(ray.setUnitDir({0, 2, 0}), eOk);
  OdGePoint3d p;
  OdGeExtents3d extents;
  ASSERT_EQ(ray.getPointAtParam(3, p), eOk);
  // The direction (0,2,0) is brought to unit length, so parameter 3 means 3 from the base and not
  // 6.
  expectPoint(p, {1, 3, 0}, "ray");
  EXPECT_EQ(ray.getPointAtParam(-1, p), eInvalidInput);
  EXPECT_EQ(ray.getEndPoint(p), eNotApplicable);
  EXPECT_EQ(ray.getGeomExtents(extents), eInvalidExtents);
  ASSERT_EQ(ray.getClosestPointTo({5, -5, 0}, p), eOk);
  expectPoint(p, {1, 0, 0}, "closest to the ray is its base");
  expectPoint(copied(ray)->secondPoint(), {1, 1, 0}, "ray copy");

  OdDbXline xline;
  xline.setBasePoint({1, 0, 0});
  xline.setUnitDir({0, 1, 0});
  // A construction line runs both ways, so a negative parameter, which the ray refuses, is valid
  // here.
  ASSERT_EQ(xline.getPointAtParam(-5, p), eOk);
  expectPoint(p, {1, -5, 0}, "xline");
  ASSERT_EQ(xline.getClosestPointTo({5, -5, 0}, p), eOk);
  expectPoint(p, {1, -5, 0}, "closest on the xline");
  expectPoint(copied(xline)->basePoint(), {1, 0, 0}, "xline copy");
}

TEST(GeCircles, ThroughThreePointsAndTangentToTwoCurves) {
  OdGeCircArc3d circle;
  bool success = false;
  circle.set({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, success);
  ASSERT_TRUE(success);
  expectPoint(circle.center(), {0, 0, 0}, "three points");
  EXPECT_NEAR(circle.radius(), 1, 1e-9);
  // Three points on one straight line define no circle.
  circle.set({0, 0, 0}, {1, 1, 0}, {2, 2, 0}, success);
  EXPECT_FALSE(success);

  // getOdGeCurve hands over a new curve, and the unique_ptr frees it.
  auto geCurve = [](const OdDbCurve& c) {
    OdGeCurve3d* curve = nullptr;
    EXPECT_EQ(c.getOdGeCurve(curve), eOk);
    return std::unique_ptr<OdGeCurve3d>(curve);
  };
  OdDbLine across, up;
  across.setStartPoint({-10, 0, 0});
  across.setEndPoint({10, 0, 0});
  up.setStartPoint({0, -10, 0});
  up.setEndPoint({0, 10, 0});
  auto a = geCurve(across), b = geCurve(up);
  for (double side : {1.0, -1.0}) {
    // Four circles of radius 1 touch both lines, and the starting parameters pick the quadrant.
    // The call also writes back: p1 goes in at 5 from the crossing and comes out at the touching
    // point, 1 from it.
    double p1 = a->paramOf({5 * side, 0, 0}), p2 = b->paramOf({0, 5 * side, 0});
    circle.set(*a, *b, 1, p1, p2, success);
    ASSERT_TRUE(success);
    expectPoint(circle.center(), {side, side, 0}, "between two lines");
    expectPoint(a->evalPoint(p1), {side, 0, 0}, "tangent point on the first line");
  }

  OdDbCircle left, right;
  left.setRadius(1);
  right.setCenter({5, 0, 0});
  right.setRadius(1);
  auto c1 = geCurve(left), c2 = geCurve(right);
  double p1 = c1->paramOf({0, 1, 0}), p2 = c2->paramOf({5, 1, 0});
  circle.set(*c1, *c2, 2, p1, p2, success);
  ASSERT_TRUE(success);
  // A circle of radius 2 touching both unit circles from outside has its centre 3 from each of
  // theirs: 2.5 across and about 1.66 up. Starting at the tops of the circles picks the upper
  // solution.
  expectPoint(circle.center(), {2.5, std::sqrt(9 - 6.25), 0}, "between two circles");
  right.setCenter({10, 0, 0});
  c2 = geCurve(right);
  // The centres are now 10 apart, but a circle of radius 1 can touch both only if they are at most
  // 4 apart.
  circle.set(*c1, *c2, 1, p1, p2, success);
  EXPECT_FALSE(success);
}

}  // namespace
