// Polylines, helices and other curves made into one spline for the
// control-vertex commands.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "core/SplineConversion.h"
#include "oda/Db3dPolyline.h"
#include "oda/DbArc.h"
#include "oda/DbHelix.h"
#include "oda/DbLine.h"
#include "oda/DbPolyline.h"

namespace {

// Every point of the curve, sampled along its length, lies on the spline
// within 1e-6, and an open spline starts where the curve does (a closed
// one starts where the joins of its pieces leave it).
void expectFollows(const OdDbCurve& curve, const OdDbSpline& spline, const std::string& label) {
  // Samples are spaced by distance rather than by parameter, so they spread evenly however the
  // curve's own parameter runs. The parameter at the end is turned into the total length first,
  // and i = 0 and i = 40 land on the two ends.
  double end = 0, length = 0;
  ASSERT_EQ(curve.getEndParam(end), eOk) << label;
  ASSERT_EQ(curve.getDistAtParam(end, length), eOk) << label;
  for (int i = 0; i <= 40; ++i) {
    OdGePoint3d p, q;
    ASSERT_EQ(curve.getPointAtDist(length * i / 40, p), eOk) << label;
    ASSERT_EQ(spline.getClosestPointTo(p, q), eOk) << label;
    EXPECT_LT(p.distanceTo(q), 1e-6) << label << " sample " << i;
  }
  if (curve.isClosed())
    return;
  OdGePoint3d a, b;
  curve.getStartPoint(a);
  spline.getStartPoint(b);
  EXPECT_LT(a.distanceTo(b), 1e-9) << label;
}

// Bulges pair with vertices by index, each bending the segment that leaves its vertex. {0, 0.5}
// over (0,0), (4,0), (4,3) keeps the first segment straight and makes an arc of the second; a
// shorter list leaves the remaining segments straight. Vertices go in first because setBulgeAt
// addresses an existing one.
std::unique_ptr<OdDbPolyline> polyline(std::initializer_list<OdGePoint2d> points, std::initializer_list<double> bulges,
                                       bool closed) {
  auto made = std::make_unique<OdDbPolyline>();
  for (const OdGePoint2d& p : points)
    made->addVertexAt(made->numVerts(), p);
  unsigned i = 0;
  for (double bulge : bulges)
    made->setBulgeAt(i++, bulge);
  made->setClosed(closed);
  return made;
}

TEST(SplineConversion, EachKindOfCurveGetsItsDegree) {
  struct Case {
    std::string label;
    std::function<std::unique_ptr<OdDbCurve>()> make;
    int degree;
  };
  // The closed row gets its fourth side, (0,3) back to (0,0), from the closed flag alone. The
  // repeated vertex puts a zero-length segment in the middle, which must neither break the chain
  // nor raise the degree.
  const Case cases[] = {
      {"straight polyline", [] { return polyline({{0, 0}, {4, 0}, {4, 3}}, {}, false); }, 1},
      {"polyline with an arc", [] { return polyline({{0, 0}, {4, 0}, {4, 3}}, {0, 0.5}, false); }, 2},
      {"closed polyline", [] { return polyline({{0, 0}, {4, 0}, {4, 3}, {0, 3}}, {}, true); }, 1},
      {"repeated vertex", [] { return polyline({{0, 0}, {4, 0}, {4, 0}, {4, 3}}, {}, false); }, 1},
      {"helix",
       [] {
         auto helix = std::make_unique<OdDbHelix>();
         helix->setBaseRadius(2);
         helix->setTopRadius(2);
         helix->setTurns(2);
         helix->setHeight(5);
         return helix;
       },
       3},
  };
  for (const Case& c : cases) {
    auto curve = c.make();
    std::unique_ptr<OdDbSpline> spline(convertPolylineToSpline(curve.get()));
    ASSERT_TRUE(spline) << c.label;
    EXPECT_GE(spline->degree(), c.degree) << c.label;
    // Degrees 1 and 2 must match exactly, while the helix row only sets a lower bound of 3.
    if (c.degree < 3) {
      EXPECT_EQ(spline->degree(), c.degree) << c.label;
    }
    EXPECT_EQ(spline->type(), OdDbSpline::kControlPoints) << c.label;
    expectFollows(*curve, *spline, c.label);
  }
}

TEST(SplineConversion, OtherCurvesGiveTheirOwnSpline) {
  OdDbArc arc;
  arc.setRadius(3);
  arc.setStartAngle(0);
  arc.setEndAngle(M_PI / 2);
  std::unique_ptr<OdDbSpline> spline(convertPolylineToSpline(&arc));
  ASSERT_TRUE(spline);
  expectFollows(arc, *spline, "arc");
  EXPECT_EQ(convertPolylineToSpline(nullptr), nullptr);
}

// Expected chain: first runs (0,0) to (3,0), backwards is turned round to continue to (3,4),
// nothing adds no length, and before is put in front because its end meets the chain's start. That
// gives 3 + 4 + 2 = 9 in length, starting at (-2,0,0).
TEST(SplineConversion, PiecesJoinWhicheverWayTheyMeetAndZeroLengthOnesAreLeftOut) {
  OdDbLine first(OdGePoint3d(0, 0, 0), OdGePoint3d(3, 0, 0));
  OdDbLine backwards(OdGePoint3d(3, 4, 0), OdGePoint3d(3, 0, 0));
  OdDbLine nothing(OdGePoint3d(3, 4, 0), OdGePoint3d(3, 4, 0));
  OdDbLine before(OdGePoint3d(-2, 0, 0), OdGePoint3d(0, 0, 0));
  std::unique_ptr<OdDbSpline> spline(buildSplineFromSegments({&first, &backwards, &nothing, &before}, 1));
  ASSERT_TRUE(spline);
  EXPECT_EQ(spline->degree(), 1);
  double end = 0, length = 0;
  spline->getEndParam(end);
  spline->getDistAtParam(end, length);
  EXPECT_NEAR(length, 9, 1e-9);
  OdGePoint3d start;
  spline->getStartPoint(start);
  EXPECT_TRUE(start.isEqualTo(OdGePoint3d(-2, 0, 0)));

  // A piece that touches neither end of the chain makes the whole build return null rather than a
  // partial spline, and so does a list that is empty once zero-length pieces are dropped.
  OdDbLine apart(OdGePoint3d(10, 10, 0), OdGePoint3d(11, 10, 0));
  EXPECT_EQ(buildSplineFromSegments({&first, &apart}, 1), nullptr);
  EXPECT_EQ(buildSplineFromSegments({&nothing}, 1), nullptr);
}

}  // namespace
