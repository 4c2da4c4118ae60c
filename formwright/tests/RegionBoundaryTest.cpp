// The boundary loops of regions and surfaces, and the joining of open
// curves into closed polylines and splines.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "TestEntities.h"
#include "core/RegionBoundaries.h"
#include "host/ResBuf.h"
#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbEllipse.h"
#include "oda/DbLine.h"
#include "oda/DbRegion.h"
#include "oda/DbSurface.h"

namespace {

using test_entities::line;

// Makes an arc of radius 1 from angles in radians; whoever receives it must delete it. The end may
// be smaller than the start, and the arc then runs counterclockwise through angle 0: the slot's
// right cap goes from 3 pi/2 to pi/2 by way of (5, 0, 0).
OdDbCurve* arc(const OdGePoint3d& centre, double start, double end) {
  auto* made = new OdDbArc;
  made->setCenter(centre);
  made->setRadius(1);
  made->setStartAngle(start);
  made->setEndAngle(end);
  return made;
}

// The one region the curves make (the curves freed).
std::unique_ptr<OdDbRegion> regionOf(std::vector<OdDbCurve*> curves) {
  // A vector of curve pointers doesn't convert to the vector of entity pointers that
  // createFromCurves is given, so the pointers are copied into one.
  std::vector<OdDbEntity*> entities(curves.begin(), curves.end());
  std::vector<OdDbRegion*> regions;
  OdDbRegion::createFromCurves(entities, regions);
  for (OdDbCurve* curve : curves)
    delete curve;
  // ASSERT can't be used in a function that returns a value. A wrong count is only reported here,
  // the surplus regions are deleted, and no region at all comes back as null, which callers must
  // check before use.
  EXPECT_EQ(regions.size(), 1u);
  for (size_t i = 1; i < regions.size(); ++i)
    delete regions[i];
  return std::unique_ptr<OdDbRegion>(regions.empty() ? nullptr : regions[0]);
}

// An entity that isn't a region leaves the area at -1, a value no real area can match.
double areaOf(const OdDbEntity& entity) {
  double area = -1;
  if (auto* region = odrxCast<OdDbRegion>(&entity))
    region->getArea(area);
  return area;
}

// The 4 by 3 rectangle, area 12, drawn head to tail. The order matters to the joining test, which
// moves the end of curves[2], the top side from (4, 3) to (0, 3).
std::vector<OdDbCurve*> rectangleLines() {
  return {line({0, 0, 0}, {4, 0, 0}), line({4, 0, 0}, {4, 3, 0}), line({4, 3, 0}, {0, 3, 0}),
          line({0, 3, 0}, {0, 0, 0})};
}

struct BoundaryCase {
  const char* name;
  // A function rather than a list of curves, so the curves are made only when the case runs;
  // regionOf then deletes them.
  std::function<std::vector<OdDbCurve*>()> outline;
  std::vector<const OdRxClass*> loops;  // the kind of each loop, in order
};

TEST(RegionBoundary, RegionsGiveTheirLoopsAsClosedCurvesOfTheSameArea) {
  const BoundaryCase cases[] = {
      {"rectangle", rectangleLines, {OdDbPolyline::desc()}},
      {"circle",
       [] {
         auto* c = new OdDbCircle;
         c->setRadius(2);
         return std::vector<OdDbCurve*>{c};
       },
       {OdDbCircle::desc()}},
      {"slot of arcs and lines",
       [] {
         // The left cap goes from (0, 1) through (-1, 0) to (0, -1), the bottom line on to (4,
         // -1), the right cap up to (4, 1), and the top line back to (0, 1).
         return std::vector<OdDbCurve*>{arc({0, 0, 0}, M_PI / 2, 3 * M_PI / 2), line({0, -1, 0}, {4, -1, 0}),
                                        arc({4, 0, 0}, 3 * M_PI / 2, M_PI / 2), line({4, 1, 0}, {0, 1, 0})};
       },
       {OdDbPolyline::desc()}},
      {"half ellipse and a line",
       [] {
         // Half axes 3 and 3 * 0.5 = 1.5, from (3, 0) over the top to (-3, 0), where the line
         // takes over. Polyline bulges can hold only circular arcs, so this loop is expected as a
         // spline.
         auto* e = new OdDbEllipse;
         e->setMajorAxis({3, 0, 0});
         e->setRadiusRatio(0.5);
         e->setStartAngle(0);
         e->setEndAngle(M_PI);
         return std::vector<OdDbCurve*>{e, line({-3, 0, 0}, {3, 0, 0})};
       },
       {OdDbSpline::desc()}},
      {"rectangle with a round hole",
       [] {
         // The circle clears the top and bottom sides by 0.5, so it lies wholly inside and becomes
         // a hole: one region of area 12 - pi with two loops, the hole's expected first.
         std::vector<OdDbCurve*> curves = rectangleLines();
         auto* c = new OdDbCircle;
         c->setCenter({2, 1.5, 0});
         c->setRadius(1);
         curves.push_back(c);
         return curves;
       },
       {OdDbCircle::desc(), OdDbPolyline::desc()}},
  };
  for (const BoundaryCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<OdDbRegion> region = regionOf(c.outline());
    ASSERT_TRUE(region);
    std::vector<OdDbEntity*> loops;
    ASSERT_TRUE(getRegionBoundaryCurves(RegionBoundaryOptions(), region.get(), loops));
    ASSERT_EQ(loops.size(), c.loops.size());
    std::vector<OdDbCurve*> curves;
    for (size_t i = 0; i < loops.size(); ++i) {
      EXPECT_EQ(loops[i]->isA(), c.loops[i]) << i;
      curves.push_back(static_cast<OdDbCurve*>(loops[i]));
      EXPECT_TRUE(curves.back()->isClosed()) << i;
    }
    // Round trip: the loops must build one region again, with the area of the first. regionOf also
    // deletes the loops, so they may not be used after this.
    std::unique_ptr<OdDbRegion> again = regionOf(curves);
    ASSERT_TRUE(again);
    EXPECT_NEAR(areaOf(*again), areaOf(*region), 1e-6);
  }
}

TEST(RegionBoundary, SurfacesGiveLoopsAndOtherEntitiesNone) {
  std::unique_ptr<OdDbRegion> region = regionOf(rectangleLines());
  OdDbSurface* made = nullptr;
  ASSERT_EQ(OdDbSurface::createFrom(region.get(), made), eOk);
  std::unique_ptr<OdDbSurface> surface(made);
  std::vector<OdDbEntity*> loops;
  ASSERT_TRUE(getRegionBoundaryCurves(surface.get(), loops));
  ASSERT_EQ(loops.size(), 1u);
  auto* polyline = odrxCast<OdDbPolyline>(loops[0]);
  ASSERT_TRUE(polyline);
  EXPECT_EQ(polyline->numVerts(), 4u);
  EXPECT_TRUE(polyline->isClosed());
  // The loops belong to the caller. No region is rebuilt from this one, so it has to be deleted by
  // hand.
  delete loops[0];

  std::unique_ptr<OdDbCurve> notARegion(line({0, 0, 0}, {1, 0, 0}));
  OdDbRegion empty;
  std::vector<OdDbEntity*> none;
  // A curve, a region without geometry and a null pointer must each be refused, and the output
  // list must stay empty through all three calls.
  EXPECT_FALSE(getRegionBoundaryCurves(notARegion.get(), none));
  EXPECT_FALSE(getRegionBoundaryCurves(&empty, none));
  EXPECT_FALSE(getRegionBoundaryCurves(nullptr, none));
  EXPECT_TRUE(none.empty());
}

TEST(RegionBoundary, OpenCurvesJoinIntoClosedPolylinesAndSplinesOnlyWhenTheyClose) {
  for (bool gap : {false, true}) {
    SCOPED_TRACE(gap ? "a gap between two lines" : "head to tail");
    for (bool spline : {false, true}) {
      std::vector<OdDbCurve*> curves = rectangleLines();
      // The top side now ends at y 3.001 while the left side starts at y 3. That gap of 0.001 must
      // already count as open, so both joiners have to return null.
      if (gap)
        static_cast<OdDbLine*>(curves[2])->setEndPoint({0, 3.001, 0});
      // The cast gives the two branches of the conditional one common pointer type.
      std::unique_ptr<OdDbCurve> joined(spline ? static_cast<OdDbCurve*>(joinIntoSpline(curves))
                                               : joinIntoPolyline(curves, OdGeVector3d::kZAxis));
      // The joiners must empty the list whether they succeed or fail, which is why nothing here
      // deletes the source curves.
      EXPECT_TRUE(curves.empty());
      ASSERT_EQ(joined != nullptr, !gap) << (spline ? "spline" : "polyline");
      if (!joined)
        continue;
      EXPECT_TRUE(joined->isClosed());
      // release() gives the joined curve up to regionOf, which deletes it; keeping it in the
      // unique_ptr as well would delete it twice.
      std::unique_ptr<OdDbRegion> region = regionOf({joined.release()});
      ASSERT_TRUE(region);
      EXPECT_NEAR(areaOf(*region), 12, 1e-6);
    }
  }
}

// The status says whether a normal could be found, and planar is a separate answer. Two lines on
// one another fix no plane, so they give RTERROR and yet count as planar; the bent outline gives
// RTNORM but isn't planar.
TEST(RegionBoundary, CurvesNormalNeedsAnArcOrThreeCurves) {
  struct Case {
    const char* name;
    std::function<std::vector<OdDbCurve*>()> curves;
    int status;
    bool planar;
  };
  const Case cases[] = {
      {"two lines", [] { return std::vector<OdDbCurve*>{line({0, 0, 0}, {1, 0, 0}), line({1, 0, 0}, {0, 0, 0})}; },
       RTERROR, true},
      {"a line and an arc",
       [] { return std::vector<OdDbCurve*>{line({-1, 0, 0}, {1, 0, 0}), arc({0, 0, 0}, 0, M_PI)}; }, RTNORM, true},
      {"rectangle", rectangleLines, RTNORM, true},
      {"a bent outline",
       [] {
         // The corner (0, 3, 2) stands 2 above the plane z = 0 that holds the other three, so no
         // single plane fits the outline.
         return std::vector<OdDbCurve*>{line({0, 0, 0}, {4, 0, 0}), line({4, 0, 0}, {4, 3, 0}),
                                        line({4, 3, 0}, {0, 3, 2}), line({0, 3, 2}, {0, 0, 0})};
       },
       RTNORM, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<OdDbCurve*> curves = c.curves();
    OdGeVector3d normal;
    // Starts as false, so the cases that expect true also prove that the call sets it, even when
    // it returns RTERROR.
    bool planar = false;
    EXPECT_EQ(getCurvesNormal(curves, normal, planar), c.status);
    EXPECT_EQ(planar, c.planar);
    // Parallel accepts +Z and -Z alike, so the sense of the normal is left open. It is compared
    // only where a plane exists.
    if (c.status == RTNORM && c.planar) {
      EXPECT_TRUE(normal.isParallelTo(OdGeVector3d::kZAxis));
    }
    // Unlike the joiners, getCurvesNormal leaves the curves with the caller.
    for (OdDbCurve* curve : curves)
      delete curve;
  }
}

}  // namespace
