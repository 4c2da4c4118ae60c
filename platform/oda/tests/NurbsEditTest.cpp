// Knots and control rows of NURBS surfaces and splines: what the
// control-vertex commands rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "SolidProbes.h"
#include "oda/DbExtrudedSurface.h"
#include "oda/DbCircle.h"
#include "oda/DbNurbSurface.h"
#include "oda/DbSpline.h"
#include "oda/ModellerFaults.h"

namespace {

using solid_probes::filerImage;

// The lists must follow the rule knots = control points + degree + 1: 4 + 3 + 1 = 8 for a cubic
// direction of the net, 4 + 1 + 1 = 6 for a linear one, 6 + 3 + 1 = 10 for the spline.
OdGeKnotVector knots(std::initializer_list<double> values) {
  OdGeKnotVector made(1e-9);
  for (double v : values)
    made.append(v);
  return made;
}

// A wavy 4 x 4 net over [0, 3] x [0, 3], cubic in u, with the given v
// degree (3 or 1) and one heavier weight.
std::unique_ptr<OdDbNurbSurface> wavySurface(int vDegree) {
  auto surface = std::make_unique<OdDbNurbSurface>();
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      // Points go in with v running fastest, so (i, j) sits at index i * 4 + j. Where i + j is odd
      // the height is 0.5, and the weight 2 lands at (1, 2), index 6. Later checks read that very
      // control point.
      points.append(OdGePoint3d(i, j, ((i + j) % 2) * 0.5));
      weights.append(i == 1 && j == 2 ? 2.0 : 1.0);
    }
  const OdGeKnotVector v = vDegree == 3 ? knots({0, 0, 0, 0, 1, 1, 1, 1}) : knots({0, 0, 1.0 / 3, 2.0 / 3, 1, 1});
  // ASSERT macros return without a value and cannot be used in a function that returns one, so the
  // helpers that build objects report with EXPECT.
  EXPECT_EQ(surface->set(3, vDegree, true, 4, 4, points, weights, knots({0, 0, 0, 0, 1, 1, 1, 1}), v), eOk);
  return surface;
}

// Every sample of a over a grid of its parameters lies on b within 1e-9.
void expectSameSurface(const OdDbNurbSurface& a, const OdDbNurbSurface& b) {
  // Both surfaces are evaluated at the same (u, v), 121 pairs over [0, 1] x [0, 1]. This is
  // stricter than equal shape, because a changed parametrisation fails too. A failed ASSERT leaves
  // this helper but not the test that called it.
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 10; ++j) {
      OdGePoint3d p, q;
      ASSERT_EQ(a.evaluate(i / 10.0, j / 10.0, p), eOk);
      ASSERT_EQ(b.evaluate(i / 10.0, j / 10.0, q), eOk);
      EXPECT_LT(p.distanceTo(q), 1e-9) << i << "," << j;
    }
}

// The copy is made by filing the surface out and into a fresh object, so it shows what the filer
// keeps as well as serving as a snapshot before edits.
std::unique_ptr<OdDbNurbSurface> copyOf(const OdDbNurbSurface& surface) {
  auto copy = std::make_unique<OdDbNurbSurface>();
  EXPECT_EQ(solid_probes::fileInto(surface, *copy), eOk);
  return copy;
}

TEST(NurbsSurfaceTest, DefinitionRoundTripsAndFilesWithTheHullFlag) {
  auto surface = wavySurface(3);
  int uDegree = 0, vDegree = 0, uCount = 0, vCount = 0;
  bool rational = false, closed = true;
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
  OdGeKnotVector uKnots, vKnots;
  ASSERT_EQ(surface->get(uDegree, vDegree, rational, uCount, vCount, points, weights, uKnots, vKnots), eOk);
  EXPECT_EQ(uDegree, 3);
  EXPECT_EQ(uCount * vCount, 16);
  EXPECT_TRUE(rational);
  EXPECT_EQ(uKnots.length(), 8);
  OdGePoint3d cv;
  double weight = 0;
  ASSERT_EQ(surface->getControlPointAt(1, 2, cv), eOk);
  EXPECT_TRUE(cv.isEqualTo(OdGePoint3d(1, 2, 0.5)));
  ASSERT_EQ(surface->getWeight(1, 2, weight), eOk);
  EXPECT_DOUBLE_EQ(weight, 2.0);
  // Rows count from 0 to 3, so 4 is the first index out of range.
  EXPECT_EQ(surface->getControlPointAt(4, 0, cv), eInvalidInput);
  ASSERT_EQ(surface->isClosedInU(closed), eOk);
  EXPECT_FALSE(closed);

  setShowCVHull(surface.get(), true);
  auto copy = copyOf(*surface);
  bool shown = false;
  // shown starts false, so a true result must have come through the filer with the copy.
  ASSERT_EQ(isShowCVHull(copy.get(), shown), eOk);
  EXPECT_TRUE(shown);
  expectSameSurface(*surface, *copy);

  OdGePoint3d onSurface;
  double u = 0, v = 0;
  ASSERT_EQ(surface->evaluate(0.3, 0.7, onSurface), eOk);
  // Inverts the evaluation just made and must recover 0.3 and 0.7. The heights of the net lie
  // between 0 and 0.5, so the point lifted by 5 is off the surface and is refused.
  ASSERT_EQ(surface->getParameterOfPoint(onSurface, u, v), eOk);
  EXPECT_NEAR(u, 0.3, 1e-7);
  EXPECT_NEAR(v, 0.7, 1e-7);
  EXPECT_EQ(surface->getParameterOfPoint(onSurface + OdGeVector3d(0, 0, 5), u, v), eInvalidInput);

  // Three rows in v are too few for degree 3, which needs at least four. The refused set must
  // leave the old definition in place, so the surface still matches the copy.
  EXPECT_EQ(surface->set(3, 3, false, 4, 3, points, weights, uKnots, vKnots), eInvalidInput);
  expectSameSurface(*surface, *copy);
}

TEST(NurbsSurfaceTest, KnotsAndCvaddRowsKeepTheShape) {
  for (bool alongU : {true, false}) {
    auto surface = wavySurface(3);
    auto original = copyOf(*surface);
    OdGePoint3dArray row;
    OdGeDoubleArray rowWeights;
    // With alongU the row runs in the u direction at v = 0.4 and has one point for each of the 4 u
    // rows. That is why it goes back in through InsertControlPointsAtV, and the other way round
    // for false.
    ASSERT_EQ(getCvaddControlPoints(surface.get(), 0.4, alongU, row, rowWeights), eOk);
    EXPECT_EQ(row.size(), 4u);
    EXPECT_EQ(filerImage(*surface), filerImage(*original)) << "the query changes nothing";
    ASSERT_EQ(alongU ? surface->InsertControlPointsAtV(0.4, row, rowWeights)
                     : surface->InsertControlPointsAtU(0.4, row, rowWeights),
              eOk);
    int uCount = 0, vCount = 0;
    surface->getNumberOfControlPoints(uCount, vCount);
    EXPECT_EQ(alongU ? vCount : uCount, 5);
    expectSameSurface(*surface, *original);

    // The knot goes into the direction that the row did not refine, so both counts rise from 4 to
    // 5 and their sum is 10. Neither step may move the surface.
    ASSERT_EQ(alongU ? surface->InsertKnotAtU(0.6) : surface->InsertKnotAtV(0.6), eOk);
    surface->getNumberOfControlPoints(uCount, vCount);
    EXPECT_EQ(uCount + vCount, 10);
    expectSameSurface(*surface, *original);
  }
  auto surface = wavySurface(3);
  // The u knots span 0 to 1, so 1.5 is out of range; the empty row after it has no points to give
  // the net.
  EXPECT_EQ(surface->InsertKnotAtU(1.5), eInvalidInput);
  EXPECT_EQ(surface->InsertControlPointsAtU(0.5, OdGePoint3dArray(), OdGeDoubleArray()), eInvalidInput);
}

TEST(NurbsSurfaceTest, RowAddedThenRemovedGivesTheOriginalNet) {
  auto surface = wavySurface(1);
  auto original = copyOf(*surface);
  OdGePoint3dArray row;
  OdGeDoubleArray rowWeights;
  ASSERT_EQ(getCvaddControlPoints(surface.get(), 0.5, true, row, rowWeights), eOk);
  ASSERT_EQ(surface->InsertControlPointsAtV(0.5, row, rowWeights), eOk);
  // In the linear direction each row sits at a knot: 0, 1/3, 2/3, 1. The new row at 0.5 falls
  // between 1/3 and 2/3 and takes index 2, so removing index 2 must undo the insertion exactly.
  ASSERT_EQ(surface->RemoveControlPointsAtV(2), eOk);
  // Slots 0 to 3 take the two degrees and then the two counts. The fifth is not used.
  int a[5], b[5];
  bool ra = false, rb = false;
  OdGePoint3dArray pa, pb;
  OdGeDoubleArray wa, wb;
  OdGeKnotVector ua, va, ub, vb;
  surface->get(a[0], a[1], ra, a[2], a[3], pa, wa, ua, va);
  original->get(b[0], b[1], rb, b[2], b[3], pb, wb, ub, vb);
  // Equal sizes are asserted first because the loop indexes both nets by the length of one.
  ASSERT_EQ(pa.size(), pb.size());
  for (unsigned i = 0; i < pa.size(); ++i) {
    EXPECT_TRUE(pa[i].isEqualTo(pb[i])) << i;
    EXPECT_DOUBLE_EQ(wa[i], wb[i]) << i;
  }
  ASSERT_EQ(va.length(), vb.length());
  for (int i = 0; i < va.length(); ++i)
    EXPECT_NEAR(va[i], vb[i], 1e-12);
}

TEST(NurbsSurfaceTest, RemovingRowsDropsTheDegreeWhenTheCountAsks) {
  auto surface = wavySurface(3);
  // Four rows of degree 3 become three, too few for a cubic, so the degree in u falls to 2. The v
  // direction must keep degree 3.
  ASSERT_EQ(surface->RemoveControlPointsAtU(1), eOk);
  int uDegree = 0, vDegree = 0, uCount = 0, vCount = 0;
  surface->getDegrees(uDegree, vDegree);
  surface->getNumberOfControlPoints(uCount, vCount);
  EXPECT_EQ(uDegree, 2);
  EXPECT_EQ(uCount, 3);
  EXPECT_EQ(vDegree, 3);
  ASSERT_EQ(surface->RemoveControlPointsAtU(0), eOk);
  EXPECT_EQ(surface->RemoveControlPointsAtU(0), eInvalidInput) << "two rows are the least";
  // No v row was removed, so indices there still run from 0 to 3.
  EXPECT_EQ(surface->RemoveControlPointsAtV(4), eInvalidInput);
}

TEST(NurbsSurfaceTest, FailedModellerStepsLeaveTheSurfaceAlone) {
  auto surface = wavySurface(3);
  const auto before = filerImage(*surface);
  OdGePoint3dArray row;
  OdGeDoubleArray rowWeights;
  // The row is fetched before any failure is armed, so that the armed step hits the edit and not
  // this query.
  ASSERT_EQ(getCvaddControlPoints(surface.get(), 0.4, true, row, rowWeights), eOk);
  const std::function<OdResult()> edits[] = {
      [&] { return surface->InsertKnotAtU(0.5); },
      [&] { return surface->InsertControlPointsAtV(0.4, row, rowWeights); },
      [&] { return surface->RemoveControlPointsAtV(1); },
  };
  for (const auto& edit : edits) {
    // Armed anew for each edit, since it covers one step. Comparing filer images after each
    // failure checks all the filed data, and the unchanged surface lets the next edit start from
    // the same state.
    odFailNextModellerStep();
    EXPECT_NE(edit(), eOk);
    EXPECT_EQ(filerImage(*surface), before);
  }
  std::vector<OdDbNurbSurface*> pieces;
  odFailNextModellerStep();
  EXPECT_NE(surface->convertToNurbSurface(pieces), eOk);
  // A failed conversion must hand out no pieces, so there is nothing for the caller to release.
  EXPECT_TRUE(pieces.empty());
}

TEST(NurbsSurfaceTest, CylinderConvertsIntoOneNurbsFaceOfTheSameArea) {
  OdDbCircle circle;
  circle.setRadius(2);
  OdDbExtrudedSurface cylinder;
  OdDbSweepOptions options;
  ASSERT_EQ(cylinder.createExtrudedSurface(&circle, OdGeVector3d(0, 0, 3), options), eOk);
  std::vector<OdDbNurbSurface*> pieces;
  ASSERT_EQ(cylinder.convertToNurbSurface(pieces), eOk);
  ASSERT_EQ(pieces.size(), 1u);
  // The conversion returns raw pointers that the caller owns. The size check before it keeps
  // front() valid and shows that there is no second piece to release. The expected area is
  // circumference 4 * pi times height 3, about 37.7.
  std::unique_ptr<OdDbNurbSurface> nurbs(pieces.front());
  double area = 0;
  ASSERT_EQ(nurbs->getArea(area), eOk);
  EXPECT_NEAR(area, 2 * M_PI * 2 * 3, 1e-6 * area);
}

// A cubic spline of six control points over clamped knots.
std::unique_ptr<OdDbSpline> cubicSpline() {
  auto spline = std::make_unique<OdDbSpline>();
  OdGePoint3dArray points;
  // The poles zigzag between y = 0 and y = 2, so the curve is not straight and a moved pole would
  // show. The knots run from 0 to 3 with simple inner knots at 1 and 2.
  for (int i = 0; i < 6; ++i)
    points.append(OdGePoint3d(i, (i % 2) * 2.0, 0));
  EXPECT_EQ(spline->setNurbsData(3, false, false, false, points, knots({0, 0, 0, 0, 1, 2, 3, 3, 3, 3}),
                                 OdGeDoubleArray(), 0),
            eOk);
  return spline;
}

void expectSameCurve(const OdDbSpline& a, const OdDbSpline& b) {
  // Takes 31 samples from 0 to 3 in steps of 0.1, the whole parameter range of cubicSpline.
  for (int i = 0; i <= 30; ++i) {
    OdGePoint3d p, q;
    ASSERT_EQ(a.getPointAtParam(i / 10.0, p), eOk);
    ASSERT_EQ(b.getPointAtParam(i / 10.0, q), eOk);
    EXPECT_LT(p.distanceTo(q), 1e-9) << i;
  }
}

TEST(SplineEditTest, KnotInsertionAddsOnePoleAndOneKnotAndKeepsTheCurve) {
  auto spline = cubicSpline();
  auto original = cubicSpline();
  // 1.5 lies inside the span from 1 to 2, so poles go from 6 to 7 and knots from 10 to 11 at the
  // same degree. The later try at 4.0 is beyond the last knot.
  ASSERT_EQ(spline->insertKnot(1.5), eOk);
  EXPECT_EQ(spline->numControlPoints(), 7);
  EXPECT_EQ(spline->knots().size(), 11u);
  EXPECT_EQ(spline->degree(), 3);
  expectSameCurve(*spline, *original);
  EXPECT_EQ(spline->insertKnot(4.0), eInvalidInput);
}

TEST(SplineEditTest, FitTypeRoundTripKeepsASimpleCubic) {
  auto spline = cubicSpline();
  auto original = cubicSpline();
  EXPECT_EQ(spline->type(), OdDbSpline::kControlPoints);
  ASSERT_EQ(spline->setType(OdDbSpline::kFitPoints), eOk);
  EXPECT_EQ(spline->type(), OdDbSpline::kFitPoints);
  // One fit point for each distinct knot value 0, 1, 2 and 3, fewer than the six control points.
  EXPECT_EQ(spline->numFitPoints(), 4);
  expectSameCurve(*spline, *original);
  // Dropping the fit data turns the spline back into a control-point spline, which must still
  // trace the original curve.
  ASSERT_EQ(spline->purgeFitData(), eOk);
  EXPECT_EQ(spline->type(), OdDbSpline::kControlPoints);
  expectSameCurve(*spline, *original);
}

TEST(SplineEditTest, ControlFrameFlagIsFiled) {
  auto spline = cubicSpline();
  spline->setCvFrame(true);
  OdDbSpline copy;
  ASSERT_EQ(solid_probes::fileInto(*spline, copy), eOk);
  EXPECT_TRUE(copy.cvFrame());
}

TEST(KnotRemovalTest, RuleOfTheRemovedControlPoint) {
  struct Case {
    std::vector<double> knots;
    int degree, count, index;
    std::vector<double> expected;
    int expectedDegree;
  };
  // In the third row the first control point goes, yet the end knots stay fourfold and the inner
  // 0.5 is taken. In the last row vertex 2 has its knot at position 3, the value 2, and that one
  // is removed.
  const Case cases[] = {
      // n = p + 1: the degree drops, two knots fewer.
      {{0, 0, 0, 0, 1, 1, 1, 1}, 3, 4, 1, {0, 0, 0, 1, 1, 1}, 2},
      // n = 5: degree kept, the inner knot beside the point goes.
      {{0, 0, 0, 0, 0.5, 1, 1, 1, 1}, 3, 5, 2, {0, 0, 0, 0, 1, 1, 1, 1}, 3},
      {{0, 0, 0, 0, 0.5, 1, 1, 1, 1}, 3, 5, 0, {0, 0, 0, 0, 1, 1, 1, 1}, 3},
      // Degree 1: the knot of the removed vertex goes.
      {{0, 0, 1, 2, 3, 3}, 1, 4, 2, {0, 0, 1, 3, 3}, 1},
  };
  for (const Case& c : cases) {
    OdGeDoubleArray in, out;
    for (double k : c.knots)
      in.append(k);
    int degree = 0;
    ASSERT_TRUE(odKnotsWithoutControlPoint(in, c.degree, c.count, c.index, out, degree));
    EXPECT_EQ(degree, c.expectedDegree);
    ASSERT_EQ(out.size(), c.expected.size());
    for (unsigned i = 0; i < out.size(); ++i)
      EXPECT_DOUBLE_EQ(out[i], c.expected[i]) << i;
  }
}

}  // namespace
