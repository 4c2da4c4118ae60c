// Profiles revolved about an axis: the check of a profile against the axis,
// solids and surfaces of the sizes Pappus gives, failures that leave the
// entity as it was, and what a revolved solid and surface remember.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "SolidProbes.h"
#include "oda/Db3dSolid.h"
#include "oda/DbCircle.h"
#include "oda/DbDatabase.h"
#include "oda/DbLine.h"
#include "oda/DbPolyline.h"
#include "oda/DbRevolvedSurface.h"

namespace {

using solid_probes::fileInto;
using solid_probes::volumeOf;

std::unique_ptr<OdDbEntity> circle(double x, double y, double radius) {
  auto made = std::make_unique<OdDbCircle>();
  made->setCenter({x, y, 0});
  made->setRadius(radius);
  return made;
}

std::unique_ptr<OdDbEntity> line(const OdGePoint3d& a, const OdGePoint3d& b) {
  auto made = std::make_unique<OdDbLine>();
  made->setStartPoint(a);
  made->setEndPoint(b);
  return made;
}

std::unique_ptr<OdDbEntity> polyline(const std::vector<OdGePoint2d>& points, bool closed) {
  auto made = std::make_unique<OdDbPolyline>();
  for (unsigned i = 0; i < points.size(); ++i)
    made->addVertexAt(i, points[i]);
  made->setClosed(closed);
  return made;
}

// Default construction is relied on to give the point (0,0,0).
const OdGePoint3d kOrigin;
const OdGeVector3d kY = OdGeVector3d::kYAxis;

struct CheckCase {
  const char* name;
  std::function<std::unique_ptr<OdDbEntity>()> profile;
  OdGeVector3d axis;
  OdResult result;
  // What the check should report for an accepted profile. Refused rows leave these out because
  // they are not compared.
  bool closed = false, onAxis = false, planar = false;
};

TEST(Revolution, TheCheckRefusesProfilesAcrossOrSquareToTheAxis) {
  // About the y axis the sign of x decides. The circle at 3 spans x from 2 to 4, the one at 1
  // spans 0 to 2 and only touches, and the one at 0.5 spans -0.5 to 1.5 and crosses. Touching is
  // allowed and does not count as onAxis; the open polyline does, with both its ends at x = 0. A
  // line along the axis would sweep out nothing.
  const std::vector<CheckCase> cases = {
      {"circle off the axis", [] { return circle(3, 0, 1); }, kY, eOk, true, false, true},
      {"circle touching the axis", [] { return circle(1, 0, 1); }, kY, eOk, true, false, true},
      {"circle across the axis", [] { return circle(0.5, 0, 1); }, kY, eInvalidInput},
      {"circle square to the axis", [] { return circle(3, 0, 1); }, OdGeVector3d::kZAxis, eInvalidInput},
      {"open polyline ending on the axis", [] { return polyline({{0, 0}, {2, 0}, {2, 3}, {0, 3}}, false); }, kY,
       eOk, false, true, true},
      {"line off the axis", [] { return line({2, 0, 0}, {2, 3, 0}); }, kY, eOk, false, false, true},
      {"line across the axis", [] { return line({-2, 1, 0}, {2, 1, 0}); }, kY, eInvalidInput},
      {"line along the axis", [] { return line({0, 1, 0}, {0, 3, 0}); }, kY, eInvalidInput},
      {"zero axis", [] { return circle(3, 0, 1); }, OdGeVector3d(), eInvalidInput},
  };
  const OdDbRevolveOptions options;
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto profile = c.profile();
    // Each flag starts as the opposite of what is expected, so a check that leaves one unset fails
    // the case.
    bool closed = !c.closed, onAxis = !c.onAxis, planar = !c.planar;
    ASSERT_EQ(options.checkRevolveCurve(profile.get(), kOrigin, c.axis, closed, onAxis, planar), c.result);
    if (c.result != eOk)
      continue;
    EXPECT_EQ(closed, c.closed);
    EXPECT_EQ(onAxis, c.onAxis);
    EXPECT_EQ(planar, c.planar);
  }
}

TEST(Revolution, SolidsAndSurfacesHaveTheSizesPappusGivesAndFailuresChangeNothing) {
  const OdDbRevolveOptions options;
  // The profile has area 6 and its centroid 3 from the axis, so a full turn gives 6 * 2 * pi * 3 =
  // 36 * pi.
  auto rectangle = polyline({{2, 0}, {4, 0}, {4, 3}, {2, 3}}, true);
  OdDb3dSolid solid;
  ASSERT_EQ(solid.createRevolvedSolid(rectangle.get(), kOrigin, kY, 2 * M_PI, 0, options), eOk);
  EXPECT_NEAR(volumeOf(solid), 36 * M_PI, 1e-6);
  EXPECT_TRUE(solid.isValid());
  // The other way, or from a start angle: the same amount.
  for (double angle : {-M_PI / 2, M_PI / 2}) {
    OdDb3dSolid quarter;
    // A quarter turn gives a quarter of the volume, 9 * pi. The sign of the angle and the start
    // angle of pi / 3 change where the solid lies, not how big it is.
    ASSERT_EQ(quarter.createRevolvedSolid(rectangle.get(), kOrigin, kY, angle, M_PI / 3, options), eOk);
    EXPECT_NEAR(volumeOf(quarter), 9 * M_PI, 1e-6);
  }
  // Refusals leave the solid as it was.
  auto across = circle(0.5, 0, 1);
  // Bounds no area, so it is refused as the profile of a solid, but it serves further down as the
  // profile of a surface.
  auto open = line({2, 0, 0}, {2, 3, 0});
  EXPECT_EQ(solid.createRevolvedSolid(across.get(), kOrigin, kY, M_PI, 0, options), eInvalidInput);
  EXPECT_EQ(solid.createRevolvedSolid(open.get(), kOrigin, kY, M_PI, 0, options), eInvalidInput);
  // The profile is the good one here; the zero angle alone is refused.
  EXPECT_EQ(solid.createRevolvedSolid(rectangle.get(), kOrigin, kY, 0, 0, options), eInvalidInput);
  // Still the full turn made first, after three refused calls on the same solid.
  EXPECT_NEAR(volumeOf(solid), 36 * M_PI, 1e-6);

  OdDbRevolvedSurface surface;
  ASSERT_EQ(surface.createRevolvedSurface(open.get(), kOrigin, kY, 2 * M_PI, 0, options), eOk);
  double area = 0;
  ASSERT_EQ(surface.getArea(area), eOk);
  // A line of length 3 at distance 2 from the axis sweeps a cylinder of area 2 * pi * 2 * 3 = 12 *
  // pi.
  EXPECT_NEAR(area, 2 * M_PI * 2 * 3, 1e-6);
  EXPECT_EQ(surface.createRevolvedSurface(across.get(), kOrigin, kY, M_PI, 0, options), eInvalidInput);
  surface.getArea(area);
  EXPECT_NEAR(area, 12 * M_PI, 1e-6);
}

TEST(Revolution, TheHistoryServiceAndTheSurfaceKeepTheAxisWhereverTheyMove) {
  OdDbDatabase db;
  OdDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(space, db.getModelSpaceId(), OdDb::kForWrite), eOk);
  auto profile = circle(3, 0, 1);
  auto* solid = new OdDb3dSolid;
  // The axis passes through (0,1,0) rather than the origin. Both lie on the same line, so the
  // point found later shows whether the given one was kept.
  ASSERT_EQ(solid->createRevolvedSolid(profile.get(), {0, 1, 0}, kY, M_PI, 0.5, OdDbRevolveOptions()), eOk);
  const OdGeMatrix3d moved = OdGeMatrix3d::translation({10, 0, 0});
  // The move comes before the solid joins the drawing, so the history read afterwards has to carry
  // it already.
  solid->transformBy(moved);
  space->appendOdDbEntity(solid);
  space->close();
  OdDbObject* node = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(node, qvdbGetSolidShHistoryNode(solid), OdDb::kForRead), eOk);
  OdDbShRevolveRecord record{};
  ASSERT_TRUE(qvdbGetShModelerHistory(false)->getRevolveData(node, &record));
  // A circle turned about an axis beside it makes part of a torus, but the node must answer as the
  // revolve it was made by.
  EXPECT_FALSE(qvdbGetShModelerHistory(false)->getTorusData(node, nullptr));
  node->close();
  solid->close();
  // (0,1,0) moved by 10 along x. A translation leaves the direction, and the two angles below,
  // unchanged.
  EXPECT_TRUE(record.axisPoint.isEqualTo({10, 1, 0}));
  EXPECT_TRUE(record.axisDirection.isEqualTo(kY));
  EXPECT_DOUBLE_EQ(record.revolveAngle, M_PI);
  EXPECT_DOUBLE_EQ(record.startAngle, 0.5);

  OdDbRevolvedSurface surface;
  auto open = line({2, 0, 0}, {2, 3, 0});
  ASSERT_EQ(surface.createRevolvedSurface(open.get(), kOrigin, kY, M_PI, 0.25, OdDbRevolveOptions()), eOk);
  surface.transformBy(moved);
  OdDbRevolvedSurface copy;
  // Filed after the move, so the copy must read back the moved axis point (10,0,0) and not the
  // origin it was built with.
  ASSERT_EQ(fileInto(surface, copy), eOk);
  EXPECT_TRUE(copy.getAxisPnt().isEqualTo({10, 0, 0}));
  EXPECT_TRUE(copy.getAxisVec().isEqualTo(kY));
  EXPECT_DOUBLE_EQ(copy.getRevolveAngle(), M_PI);
  EXPECT_DOUBLE_EQ(copy.getStartAngle(), 0.25);
}

}  // namespace
