// Curves turned round, raised in degree and made into splines keep their
// shape: the same length, the ends swapped or kept, the same middle point.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "oda/DbCircle.h"
#include "oda/DbPolyline.h"
#include "oda/DbSpline.h"

namespace {

struct Shape {
  OdGePoint3d start, end, middle;
  double length = 0;
};

// The middle is found by distance and not by parameter, because a reversed, converted or raised
// curve may have other parameters but must keep its distances.
Shape shapeOf(const OdDbCurve& curve) {
  Shape s;
  double endParam = 0;
  EXPECT_EQ(curve.getStartPoint(s.start), eOk);
  EXPECT_EQ(curve.getEndPoint(s.end), eOk);
  curve.getEndParam(endParam);
  curve.getDistAtParam(endParam, s.length);
  curve.getPointAtDist(s.length / 2, s.middle);
  return s;
}

void expectNear(const OdGePoint3d& a, const OdGePoint3d& b, const char* what) {
  EXPECT_TRUE(a.isEqualTo(b, OdGeTol(1e-6))) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                             << ", " << b.y << ", " << b.z << ")";
}

OdDbPolyline* polylineWithArc(bool closed) {
  auto* p = new OdDbPolyline;
  // The widths grow along the path, 0.5 to 1, then 1 to 2 and so on, so a swapped or misplaced
  // pair shows. The last vertex's pair, 3 to 4, belongs to the closing segment and plays no part
  // while the polyline is open.
  p->addVertexAt(0, {0, 0}, 0, 0.5, 1);
  p->addVertexAt(1, {4, 0}, 1, 1, 2);
  p->addVertexAt(2, {4, 2}, 0.3, 2, 3);
  p->addVertexAt(3, {0, 3}, 0, 3, 4);
  p->setClosed(closed);
  p->setElevation(2);
  return p;
}

OdDbSpline* cubic() {
  auto* s = new OdDbSpline;
  OdGePoint3dArray points;
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 0), OdGePoint3d(3, 3, 1), OdGePoint3d(5, 0, 0)})
    points.append(p);
  OdGeKnotVector knots;
  for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0})
    knots.append(k);
  // Four poles at degree 3 take eight knots. Four equal knots at either end make the curve start
  // and finish on its outer poles.
  s->setNurbsData(3, false, false, false, points, knots, OdGeDoubleArray(), 0);
  return s;
}

struct Case {
  const char* name;
  // A maker is kept in place of a curve so that a test can change its own fresh object, which the
  // caller must delete.
  std::function<OdDbCurve*()> make;
};

const Case kCurves[] = {
    {"open polyline with arcs", [] { return polylineWithArc(false); }},
    {"closed polyline with arcs", [] { return polylineWithArc(true); }},
    {"cubic spline", cubic},
};

TEST(CurveEdits, ReversingSwapsTheEndsAndKeepsTheShape) {
  for (const Case& c : kCurves) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<OdDbCurve> curve(c.make());
    const Shape before = shapeOf(*curve);
    ASSERT_EQ(curve->reverseCurve(), eOk);
    const Shape after = shapeOf(*curve);
    EXPECT_NEAR(after.length, before.length, 1e-6);
    if (!curve->isClosed()) {
      expectNear(after.start, before.end, "start");
      expectNear(after.end, before.start, "end");
      // Half the length is the same place counted from either end, so the middle stays while the
      // ends swap.
      expectNear(after.middle, before.middle, "middle");
    }
    // A closed curve starts at its last vertex now: turned round again it
    // is the curve it was.
    ASSERT_EQ(curve->reverseCurve(), eOk);
    const Shape again = shapeOf(*curve);
    expectNear(again.start, before.start, "start turned twice");
    expectNear(again.middle, before.middle, "middle turned twice");
  }
  // Shape holds no widths, so they are checked apart. Reversed, segment 0 is the old one from
  // vertex 2 to vertex 3, and its widths 2 to 3 now read 3 to 2.
  std::unique_ptr<OdDbPolyline> polyline(polylineWithArc(false));
  polyline->reverseCurve();
  double start = 0, end = 0;
  polyline->getWidthsAt(0, start, end);
  EXPECT_EQ(start, 3);  // the last segment's end width, run backwards
  EXPECT_EQ(end, 2);
}

TEST(CurveEdits, SplinesOfCurvesAndRaisedDegreesKeepTheShape) {
  for (const Case& c : kCurves) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<OdDbCurve> curve(c.make());
    const Shape before = shapeOf(*curve);
    OdDbSpline* made = nullptr;
    ASSERT_EQ(curve->getSpline(made), eOk);
    // getSpline hands over a new spline, which the test must free.
    std::unique_ptr<OdDbSpline> spline(made);
    Shape after = shapeOf(*spline);
    expectNear(after.start, before.start, "start");
    expectNear(after.end, before.end, "end");
    expectNear(after.middle, before.middle, "middle");
    EXPECT_NEAR(after.length, before.length, 1e-6);
    EXPECT_EQ(spline->isClosed(), curve->isClosed());

    const int degree = spline->degree();
    // Lowering the degree is refused. Raising it adds poles without moving the curve, so the
    // middle must stay where it was.
    EXPECT_EQ(spline->elevateDegree(degree - 1), eInvalidInput);
    ASSERT_EQ(spline->elevateDegree(degree + 2), eOk);
    EXPECT_EQ(spline->degree(), degree + 2);
    after = shapeOf(*spline);
    expectNear(after.middle, before.middle, "middle after raising the degree");
  }
}

}  // namespace
