// Polylines, splines, ellipses and helices as curves.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "SolidProbes.h"
#include "oda/Db2dPolyline.h"
#include "oda/Db3dPolyline.h"
#include "oda/DbDatabase.h"
#include "oda/DbEllipse.h"
#include "oda/DbHelix.h"
#include "oda/DbPolyline.h"
#include "oda/DbSpline.h"

namespace {

using solid_probes::fileInto;

void expectPoint(const OdGePoint3d& p, const OdGePoint3d& q, const std::string& label, double tol = 1e-7) {
  EXPECT_NEAR(p.x, q.x, tol) << label;
  EXPECT_NEAR(p.y, q.y, tol) << label;
  EXPECT_NEAR(p.z, q.z, tol) << label;
}

// The length starts at -1, which no curve can have, so a failed call can't pass for a real result.
// EXPECT is used because ASSERT needs a void function.
double lengthOf(const OdDbCurve& curve) {
  double end = 0, length = -1;
  EXPECT_EQ(curve.getEndParam(end), eOk);
  EXPECT_EQ(curve.getDistAtParam(end, length), eOk);
  return length;
}

// A square 10 wide whose second side is a half circle bulging outwards.
void squareWithArc(OdDbPolyline& p) {
  p.addVertexAt(0, {0, 0});
  // A vertex's bulge belongs to the segment leaving it and is the tangent of a quarter of that
  // segment's angle. So 1.0 is half a turn and, being positive, runs counter-clockwise from (10,0)
  // through (15,5) to (10,10).
  p.addVertexAt(1, {10, 0}, 1.0);
  p.addVertexAt(2, {10, 10});
  p.addVertexAt(3, {0, 10});
}

TEST(CurveKinds, PolylineVerticesAreWholeParametersAndArcsRunAtAnEvenAngle) {
  OdDbPolyline p;
  squareWithArc(p);
  p.setElevation(2);
  double start = -1, end = -1;
  ASSERT_EQ(p.getStartParam(start), eOk);
  ASSERT_EQ(p.getEndParam(end), eOk);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 3);
  OdGePoint3d at;
  ASSERT_EQ(p.getPointAtParam(2, at), eOk);
  expectPoint(at, {10, 10, 2}, "vertex 2");
  // A quarter of the way along the half circle is an eighth of a turn.
  ASSERT_EQ(p.getPointAtParam(1.25, at), eOk);
  // The arc has its centre at (10,5) and starts at -90 degrees, so parameter 1.25 lies at -45
  // degrees, about (13.54, 1.46).
  expectPoint(at, {10 + 5 * std::sin(M_PI / 4), 5 - 5 * std::cos(M_PI / 4), 2}, "along the arc");
  EXPECT_NEAR(lengthOf(p), 10 + 5 * M_PI + 10, 1e-7);
  double param = 0;
  ASSERT_EQ(p.getParamAtPoint({15, 5, 2}, param), eOk);
  EXPECT_NEAR(param, 1.5, 1e-9);
  ASSERT_EQ(p.getParamAtDist(10 + 5 * M_PI + 5, param), eOk);
  EXPECT_NEAR(param, 2.5, 1e-7);
  // At a vertex the derivative is the next segment's.
  OdGeVector3d d;
  ASSERT_EQ(p.getFirstDeriv(OdGePoint3d(10, 10, 2), d), eOk);
  EXPECT_TRUE(d.normal().isEqualTo({-1, 0, 0}, OdGeTol(1e-9)));
  ASSERT_EQ(p.getFirstDeriv(1.0, d), eOk);
  EXPECT_TRUE(d.normal().isEqualTo({1, 0, 0}, OdGeTol(1e-9)));
  p.setClosed(true);
  ASSERT_EQ(p.getEndParam(end), eOk);
  EXPECT_EQ(end, 4);
  EXPECT_NEAR(lengthOf(p), 30 + 5 * M_PI, 1e-7);
  OdGeExtents3d box;
  ASSERT_EQ(p.getGeomExtents(box), eOk);
  // The arc reaches x = 15 although no vertex goes past 10, so a box built from the vertices alone
  // would fail here.
  expectPoint(box.maxPoint(), {15, 10, 2}, "extents");
}

TEST(CurveKinds, PolylineMotionsKeepTheCurveAndAMirrorTurnsItsBulges) {
  struct Case {
    OdGeMatrix3d motion;
    const char* label;
  };
  OdGeMatrix3d mirror;
  mirror.setCoordSystem(OdGePoint3d(), {1, 0, 0}, {0, -1, 0}, {0, 0, 1});
  // A quarter turn about the X-wise line through (0,0,3) takes (x, y, 0) to (x, 3, 3 + y), so the
  // polyline leaves its XY plane.
  OdGeMatrix3d standUp = OdGeMatrix3d::rotation(M_PI / 2, {1, 0, 0}, {0, 0, 3});
  for (const Case& c : {Case{OdGeMatrix3d::translation({1, 2, 3}), "moved"}, Case{mirror, "mirrored"},
                        Case{standUp, "stood up"}}) {
    OdDbPolyline p;
    squareWithArc(p);
    p.setConstantWidth(0.5);
    OdDbPolyline original;
    squareWithArc(original);
    ASSERT_EQ(p.transformBy(c.motion), eOk) << c.label;
    for (double param : {0.0, 1.3, 1.5, 2.0, 2.7}) {
      OdGePoint3d moved, expected;
      ASSERT_EQ(p.getPointAtParam(param, moved), eOk) << c.label;
      ASSERT_EQ(original.getPointAtParam(param, expected), eOk);
      // Equal parameters are compared, so the running direction and the bulge's sign both count.
      // Mirrored, parameter 1.5 must go from (15,5) to (15,-5); an unturned bulge with the same
      // normal would give (5,-5).
      expectPoint(moved, expected.transformBy(c.motion), std::string(c.label) + " at " + std::to_string(param));
    }
  }
  OdDbPolyline sheared;
  squareWithArc(sheared);
  OdGeMatrix3d stretch;
  // Doubling x alone would make the arc part of an ellipse, which a bulge can't describe, so the
  // transform is refused.
  stretch.setCoordSystem(OdGePoint3d(), {2, 0, 0}, {0, 1, 0}, {0, 0, 1});
  EXPECT_EQ(sheared.transformBy(stretch), eInvalidInput);
}

TEST(CurveKinds, PolylinesOfVertexObjectsRunThroughTheirVertices) {
  OdDbDatabase db;
  OdDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(space, db.getModelSpaceId(), OdDb::kForWrite), eOk);
  auto* flat = new OdDb2dPolyline;
  auto* spatial = new OdDb3dPolyline;
  space->appendOdDbEntity(flat);
  space->appendOdDbEntity(spatial);
  space->close();
  flat->setElevation(1);
  OdDbObjectId id;
  auto* first = new OdDb2dVertex({0, 0, 0});
  first->setBulge(1);
  flat->appendVertex(id, first);
  first->close();
  auto* control = new OdDb2dVertex({50, 50, 0});
  // A spline control vertex shapes a curve without lying on it. Counting it would send the path by
  // way of (50,50) and give the converted polyline three vertices instead of two.
  control->setVertexType(OdDb::k2dSplineCtlVertex);
  flat->appendVertex(id, control);
  control->close();
  auto* second = new OdDb2dVertex({4, 0, 0});
  flat->appendVertex(id, second);
  second->close();
  EXPECT_NEAR(lengthOf(*flat), 2 * M_PI, 1e-7);
  OdGePoint3d mid;
  ASSERT_EQ(flat->getPointAtParam(0.5, mid), eOk);
  // The half circle from (0,0) to (4,0) runs counter-clockwise about (2,0) with radius 2, so its
  // middle lies below the chord; z is the elevation.
  expectPoint(mid, {2, -2, 1}, "bottom of the half circle");

  OdDbPolyline light;
  ASSERT_EQ(light.convertFrom(flat), eOk);
  EXPECT_EQ(light.numVerts(), 2u);
  EXPECT_NEAR(lengthOf(light), 2 * M_PI, 1e-7);
  EXPECT_EQ(light.elevation(), 1);
  flat->close();

  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(3, 0, 0), OdGePoint3d(3, 0, 4)}) {
    auto* vertex = new OdDb3dPolylineVertex(p);
    spatial->appendVertex(id, vertex);
    vertex->close();
  }
  EXPECT_NEAR(lengthOf(*spatial), 7, 1e-9);
  OdGePlane plane;
  OdDb::Planarity planarity;
  ASSERT_EQ(spatial->getPlane(plane, planarity), eOk);
  // The points lie in the XZ plane, and parallel is enough because the normal may point along +Y
  // or -Y.
  EXPECT_TRUE(plane.normal().isParallelTo(OdGeVector3d::kYAxis));
  spatial->close();
}

TEST(CurveKinds, SplinesFromNurbsDataOrFitPoints) {
  // A quadratic rational spline: a quarter circle of radius 2.
  OdDbSpline arc;
  double w = std::sqrt(0.5);
  OdGeKnotVector knots;
  for (double k : {0, 0, 0, 1, 1, 1})
    knots.append(k);
  // Three poles at degree 2 need 3 + 2 + 1 = 6 knots. The middle weight, the cosine of 45 degrees,
  // makes the curve a true circle: at 0.5 it passes (1.41, 1.41), where equal weights would give
  // (1.5, 1.5).
  ASSERT_EQ(arc.setNurbsData(2, true, false, false, {{2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, knots, {1, w, 1}, 0), eOk);
  EXPECT_NEAR(lengthOf(arc), M_PI, 1e-7);
  OdGePoint3d mid;
  ASSERT_EQ(arc.getPointAtParam(0.5, mid), eOk);
  EXPECT_NEAR(mid.asVector().length(), 2, 1e-9);
  // Two poles at degree 2 would go with five knots, but six are passed, so the data is refused.
  EXPECT_EQ(arc.setNurbsData(2, false, false, false, {{0, 0, 0}, {1, 0, 0}}, knots, {}, 0), eInvalidInput);

  OdDbSpline fitted;
  fitted.setFitPoints({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}});
  for (OdGePoint3d p : fitted.fitPoints()) {
    OdGePoint3d onCurve;
    ASSERT_EQ(fitted.getClosestPointTo(p, onCurve), eOk);
    expectPoint(onCurve, p, "through the fit point");
  }
  int degree = 0;
  bool rational = true, closed = true, periodic = true;
  OdGePoint3dArray poles;
  OdGeKnotVector flat;
  OdGeDoubleArray weights;
  double tolerance = 0;
  ASSERT_EQ(fitted.getNurbsData(degree, rational, closed, periodic, poles, flat, weights, tolerance), eOk);
  EXPECT_EQ(degree, 3);
  EXPECT_EQ(flat.length(), static_cast<int>(poles.size()) + degree + 1);
  EXPECT_FALSE(closed);

  OdDbSpline moved;
  moved.setNurbsData(2, true, false, false, {{2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, knots, {1, w, 1}, 0);
  ASSERT_EQ(moved.transformBy(OdGeMatrix3d::translation({0, 0, 5})), eOk);
  OdGePoint3d start;
  ASSERT_EQ(moved.getStartPoint(start), eOk);
  expectPoint(start, {2, 0, 5}, "moved spline");
}

TEST(CurveKinds, EllipseParameterIsItsAngleParameter) {
  OdDbEllipse e;
  e.setCenter({1, 1, 0});
  e.setMajorAxis({4, 0, 0});
  e.setRadiusRatio(0.5);
  OdGePoint3d p;
  ASSERT_EQ(e.getPointAtParam(M_PI / 2, p), eOk);
  expectPoint(p, {1, 3, 0}, "end of the minor axis");
  e.setStartAngle(M_PI);
  e.setEndAngle(M_PI / 2);
  double start = 0, end = 0;
  e.getStartParam(start);
  e.getEndParam(end);
  // The end angle is smaller than the start angle, so the end parameter counts as a turn further
  // on: from pi to 2.5 pi is 1.5 pi.
  EXPECT_NEAR(end - start, 1.5 * M_PI, 1e-12);
  OdGeMatrix3d mirror;
  mirror.setCoordSystem(OdGePoint3d(), {1, 0, 0}, {0, -1, 0}, {0, 0, 1});
  OdGePoint3d before, after;
  e.getStartPoint(before);
  ASSERT_EQ(e.transformBy(mirror), eOk);
  e.getEndPoint(after);
  // A mirror reverses the sense of rotation, and the ellipse answers by swapping its ends: the old
  // start (-3,1,0) becomes the end (-3,-1,0).
  expectPoint(after, before.transformBy(mirror), "a mirrored start is the new end");
}

struct HelixCase {
  double base, top, height, turns;
  bool ccw;
};

// The exact helix at t of its way.
OdGePoint3d helixAt(const HelixCase& c, double t) {
  // Angle and radius both change evenly with t, starting on +X. For base 2, top 0.5, height -3 and
  // 2.5 clockwise turns, t = 1 gives the angle -5 pi and the point (-0.5, 0, -3).
  double a = (c.ccw ? 1 : -1) * 2 * M_PI * c.turns * t, r = c.base + (c.top - c.base) * t;
  return {r * std::cos(a), r * std::sin(a), c.height * t};
}

TEST(CurveKinds, HelicesFollowTheirValues) {
  // The cases are a long cylinder, a cone going down clockwise, a flat spiral of height 0, and a
  // cone starting on its axis, where the start point gives no direction from the axis point.
  for (const HelixCase& c : {HelixCase{1, 1, 10, 20, true}, HelixCase{2, 0.5, -3, 2.5, false},
                             HelixCase{1, 3, 0, 4, true}, HelixCase{0, 2, 4, 1, true}}) {
    std::string label = "helix base " + std::to_string(c.base) + " height " + std::to_string(c.height);
    OdDbHelix h;
    h.setAxisPoint(OdGePoint3d());
    h.setStartPoint({c.base, 0, 0});
    h.setBaseRadius(c.base);
    h.setTopRadius(c.top);
    h.setTwist(c.ccw);
    h.setConstrain(OdDbHelix::kTurns);
    h.setHeight(c.height);
    h.setTurns(c.turns);
    ASSERT_GT(h.numControlPoints(), 0) << label;
    OdGePoint3d start, end;
    ASSERT_EQ(h.getStartPoint(start), eOk);
    ASSERT_EQ(h.getEndPoint(end), eOk);
    expectPoint(start, helixAt(c, 0), label + " start", 1e-6);
    expectPoint(end, helixAt(c, 1), label + " end", 1e-6);
    double first = 0, last = 0;
    h.getStartParam(first);
    h.getEndParam(last);
    for (double t : {0.13, 0.5, 0.77}) {
      OdGePoint3d p, near;
      // Spreading t evenly over the parameter range checks the pace along the curve as well as its
      // shape. The tolerance is wider here than at the ends because a spline can come close to a
      // helix but not match it exactly.
      ASSERT_EQ(h.getPointAtParam(first + (last - first) * t, p), eOk);
      expectPoint(p, helixAt(c, t), label + " inside", 1e-5);
    }
  }
}

TEST(CurveKinds, HelixLengthMatchesTheClosedFormAndTheConstrainRules) {
  OdDbHelix h;
  h.setBaseRadius(2);
  h.setTopRadius(2);
  h.setConstrain(OdDbHelix::kTurnHeight);
  h.setTurnHeight(0.5);
  h.setHeight(10);
  EXPECT_NEAR(h.turns(), 20, 1e-12);
  // Unrolled, one turn is the hypotenuse of the circumference 4 pi and the rise 0.5; twenty turns
  // come to about 251.5.
  EXPECT_NEAR(lengthOf(h), 20 * std::hypot(2 * M_PI * 2, 0.5), 1e-5);
  h.setConstrain(OdDbHelix::kTurns);
  // The constraint names the value that stays when another changes. With 20 turns held, height 5
  // gives 0.25 a turn, and a turn height of 1 then gives height 20. With the turn height held, 4
  // turns give height 4.
  h.setHeight(5);
  EXPECT_NEAR(h.turns(), 20, 1e-12);
  EXPECT_NEAR(h.turnHeight(), 0.25, 1e-12);
  h.setTurnHeight(1);
  EXPECT_NEAR(h.height(), 20, 1e-12);
  h.setConstrain(OdDbHelix::kTurnHeight);
  h.setTurns(4);
  EXPECT_NEAR(h.height(), 4, 1e-12);

  // Through the filer the helix keeps its values and its curve.
  OdDbHelix copy;
  ASSERT_EQ(fileInto(h, copy), eOk);
  EXPECT_EQ(copy.turns(), 4);
  EXPECT_NEAR(lengthOf(copy), lengthOf(h), 1e-9);
}

}  // namespace
