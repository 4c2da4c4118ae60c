// Flat projections of bodies: which edges a view shows or hides, and where
// the curves land.
#include <gtest/gtest.h>

#include <memory>

#include "oda/Db3dSolid.h"
#include "oda/DbFlatProjection.h"
#include "oda/DbLine.h"
#include "oda/GeExtents3d.h"
#include "oda/ModellerFaults.h"

namespace {

// Owns the curves a projection returns and deletes them even when an ASSERT leaves the test early.
// It must not be copied, or the same curves would be deleted twice.
struct Projection {
  OdArray<OdDbEntity*> visible, hidden;
  ~Projection() {
    for (OdDbEntity* curve : visible)
      delete curve;
    for (OdDbEntity* curve : hidden)
      delete curve;
  }
};

// Counts the curves that are lines, which tells straight outlines from curved ones.
int lines(const OdArray<OdDbEntity*>& curves) {
  int count = 0;
  for (OdDbEntity* curve : curves)
    count += odrxCast<OdDbLine>(curve) ? 1 : 0;
  return count;
}

// Sets just the direction and the hidden line switch; a test that needs a centre or smoothing sets
// it on the returned view.
OdDbFlatProjectionView viewFrom(const OdGeVector3d& direction, bool hiddenLines) {
  OdDbFlatProjectionView view;
  view.viewDirection = direction;
  view.hiddenLines = hiddenLines;
  return view;
}

TEST(FlatProjection, ShowsTheEdgesInFrontAndHidesTheOthers) {
  OdDb3dSolid box;
  ASSERT_EQ(box.createBox(10, 10, 10), eOk);
  // The list points at the box on the stack and does not own it.
  const OdArray<OdDbEntity*> bodies = [&] {
    OdArray<OdDbEntity*> list;
    list.append(&box);
    return list;
  }();
  struct Case {
    const char* label;
    OdGeVector3d direction;
    bool hiddenLines;
    int visible, hidden;
  };
  // From the top, the four upright edges are seen end on and the bottom edges lie under the top
  // ones, which leaves 4 curves. From a corner, 9 of the 12 edges face the viewer and the 3 that
  // meet at the far corner are hidden. With hidden lines off those 3 are left out, not moved to
  // the visible list.
  const Case cases[] = {
      {"top", {0, 0, 1}, false, 4, 0},
      {"corner", {1, 1, 1}, true, 9, 3},
      {"corner without hidden lines", {1, 1, 1}, false, 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Projection result;
    ASSERT_EQ(oddbFlatProjection(bodies, viewFrom(c.direction, c.hiddenLines), result.visible, result.hidden), eOk);
    EXPECT_EQ(static_cast<int>(result.visible.size()), c.visible);
    // The same number as the size above, so the visible curves are lines without exception.
    EXPECT_EQ(lines(result.visible), c.visible);
    EXPECT_EQ(static_cast<int>(result.hidden.size()), c.hidden);
  }
}

TEST(FlatProjection, PutsTheViewCentreAtTheOriginOfTheFlatResult) {
  OdDb3dSolid box;
  ASSERT_EQ(box.createBox(10, 10, 10), eOk);
  OdArray<OdDbEntity*> bodies;
  bodies.append(&box);
  OdDbFlatProjectionView view = viewFrom({0, 0, 1}, false);
  // The box reaches from -5 to 5, so with the centre at (5,5) its least x becomes -10 and its
  // greatest y 0. The centre's height of 100 must not show, since the result is flat at z = 0.
  view.centre = OdGePoint3d(5, 5, 100);
  Projection result;
  ASSERT_EQ(oddbFlatProjection(bodies, view, result.visible, result.hidden), eOk);
  OdGeExtents3d extents;
  for (OdDbEntity* curve : result.visible) {
    OdGeExtents3d piece;
    ASSERT_EQ(curve->getGeomExtents(piece), eOk);
    extents.addPoint(piece.minPoint());
    extents.addPoint(piece.maxPoint());
  }
  EXPECT_NEAR(extents.minPoint().x, -10, 1e-9);
  EXPECT_NEAR(extents.maxPoint().y, 0, 1e-9);
  EXPECT_NEAR(extents.maxPoint().z, 0, 1e-9);
  EXPECT_NEAR(extents.minPoint().z, 0, 1e-9);
}

TEST(FlatProjection, RefusesBadViewsAndLeavesTheListsOnFailure) {
  OdDb3dSolid box;
  ASSERT_EQ(box.createBox(10, 10, 10), eOk);
  OdArray<OdDbEntity*> bodies;
  bodies.append(&box);
  Projection result;
  // A zero vector gives no direction to look in.
  EXPECT_EQ(oddbFlatProjection(bodies, viewFrom({0, 0, 0}, true), result.visible, result.hidden), eInvalidInput);
  // Makes the next modeller step fail, so it comes after the box is built and right before the
  // call under test.
  odFailNextModellerStep();
  EXPECT_NE(oddbFlatProjection(bodies, viewFrom({1, 1, 1}, true), result.visible, result.hidden), eOk);
  // The lists were empty before both refused calls, so a curve in them now would be left over from
  // a failure.
  EXPECT_TRUE(result.visible.isEmpty());
  EXPECT_TRUE(result.hidden.isEmpty());
}

TEST(FlatProjection, SmoothingBuildsCurvedOutlinesFromAFineMesh) {
  OdDb3dSolid ball;
  ASSERT_EQ(ball.createSphere(5), eOk);
  OdArray<OdDbEntity*> bodies;
  bodies.append(&ball);
  Projection exact, smooth;
  OdDbFlatProjectionView view = viewFrom({0, 0, 1}, false);
  ASSERT_EQ(oddbFlatProjection(bodies, view, exact.visible, exact.hidden), eOk);
  view.smooth = true;
  ASSERT_EQ(oddbFlatProjection(bodies, view, smooth.visible, smooth.hidden), eOk);
  ASSERT_FALSE(exact.visible.isEmpty());
  // The outline of a ball is curved, so the exact result has no lines at all.
  EXPECT_EQ(lines(exact.visible), 0);
  // Smoothing draws the outline as many short lines. Their number depends on the mesh, so the test
  // asks for more than 10 and not for an exact count.
  EXPECT_GT(lines(smooth.visible), 10);
}

}  // namespace
