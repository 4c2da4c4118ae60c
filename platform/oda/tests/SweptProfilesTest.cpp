// Sweeps of profiles placed on their path: several profiles moved together
// by their common transform, faces of solids as profiles, swept surfaces,
// and failures that leave the result untouched.
#include <gtest/gtest.h>

#include <memory>

#include "oda/Db3dSolid.h"
#include "oda/DbCircle.h"
#include "oda/DbLine.h"
#include "oda/DbSweptSurface.h"
#include "oda/ModellerFaults.h"

namespace {

// Sweeps profiles along a straight path above the origin and judges each finished solid by its
// volume and centroid, so the checks don't depend on how the modeller builds it. Where several
// profiles must keep their spacing, the options first take one transform from all of them, and
// every sweep then uses those same options. Failures are provoked by bad arguments or by an armed
// modeller fault, and the target must still be null afterwards.
struct Mass {
  double volume = 0;
  OdGePoint3d centroid;
};

Mass massOf(const OdDb3dSolid& solid) {
  Mass mass;
  double moments[3], products[3], principal[3], radii[3];
  OdGeVector3d axes[3];
  OdGeExtents3d extents;
  solid.getMassProp(mass.volume, mass.centroid, moments, products, principal, axes, radii, extents);
  return mass;
}

// Ten units long with its middle at z = 15, so a swept volume is the profile's area times 10. It
// starts above z = 0, where the profiles are drawn, so a centroid at 15 shows the profile was
// moved to the path.
std::unique_ptr<OdDbLine> pathAlongZ() {
  auto path = std::make_unique<OdDbLine>();
  path->setStartPoint({0, 0, 10});
  path->setEndPoint({0, 0, 20});
  return path;
}

TEST(SweptProfiles, ProfilesSweptWithTheirCommonTransformKeepTheirSpacing) {
  OdDbCircle left, right;
  left.setCenter({-3, 0, 0});
  right.setCenter({3, 0, 0});
  left.setRadius(1);
  right.setRadius(1);
  std::unique_ptr<OdDbLine> path = pathAlongZ();
  OdDbSweepOptions options;
  // Must come before both sweeps: the transform is taken from the pair, whose common centre is the
  // origin, and so keeps the circles 6 apart.
  ASSERT_EQ(options.setSweepEntityTransform({&left, &right}), eOk);
  OdDb3dSolid leftSolid, rightSolid;
  ASSERT_EQ(leftSolid.createSweptSolid(&left, path.get(), options), eOk);
  ASSERT_EQ(rightSolid.createSweptSolid(&right, path.get(), options), eOk);
  const Mass a = massOf(leftSolid), b = massOf(rightSolid);
  EXPECT_NEAR(a.volume, 10 * M_PI, 1e-6);
  EXPECT_NEAR(a.centroid.distanceTo(b.centroid), 6, 1e-6) << "moved together, not each onto the path";
  const OdGePoint3d middle = b.centroid + (a.centroid - b.centroid) / 2;
  EXPECT_TRUE(middle.isEqualTo({0, 0, 15}, OdGeTol(1e-6))) << "their centre is on the path";

  // Each alone is centred on the path.
  OdDbSweepOptions own;
  // These options never had a transform set from entities, so the circle drawn at x = -3 lands on
  // the path itself.
  OdDb3dSolid alone;
  ASSERT_EQ(alone.createSweptSolid(&left, path.get(), own), eOk);
  EXPECT_TRUE(massOf(alone).centroid.isEqualTo({0, 0, 15}, OdGeTol(1e-6)));
  std::vector<OdDbEntity*> nothing;
  EXPECT_EQ(own.setSweepEntityTransform(nothing), eInvalidInput);
}

TEST(SweptProfiles, AFaceOfASolidSweepsAndTheSolidStays) {
  OdDb3dSolid box;
  ASSERT_EQ(box.createBox(2, 2, 2), eOk);
  std::unique_ptr<OdDbLine> path = pathAlongZ();
  OdDbSweepOptions options;
  OdDb3dSolid swept;
  // All faces of the cube are 2 by 2, so the volume is 4 * 10 = 40 whichever face has index 1.
  ASSERT_EQ(swept.createSweptSolid(&box, OdDbSubentId(OdDb::kFaceSubentType, 1), path.get(), options), eOk);
  EXPECT_NEAR(massOf(swept).volume, 40, 1e-6);
  EXPECT_NEAR(massOf(box).volume, 8, 1e-9);
  OdDb3dSolid refused;
  // Refused in turn: an edge as profile, an index past the box's six faces, and a line, which has
  // no faces.
  EXPECT_EQ(refused.createSweptSolid(&box, OdDbSubentId(OdDb::kEdgeSubentType, 1), path.get(), options), eInvalidInput);
  EXPECT_EQ(refused.createSweptSolid(&box, OdDbSubentId(OdDb::kFaceSubentType, 99), path.get(), options), eInvalidInput);
  EXPECT_EQ(refused.createSweptSolid(path.get(), OdDbSubentId(OdDb::kFaceSubentType, 1), path.get(), options), eInvalidInput);
  EXPECT_TRUE(refused.isNull());
}

TEST(SweptProfiles, FailuresLeaveTheResultAsItWas) {
  OdDbLine open;
  open.setEndPoint({0, 2, 0});
  std::unique_ptr<OdDbLine> path = pathAlongZ();
  OdDbSweepOptions options;
  OdDbSweptSurface surface;
  // The fault is spent by one failure: the same call succeeds below without anything being reset.
  odFailNextModellerStep();
  EXPECT_EQ(surface.createSweptSurface(&open, path.get(), options), eGeneralModelingFailure);
  EXPECT_TRUE(surface.isNull());
  ASSERT_EQ(surface.createSweptSurface(&open, path.get(), options), eOk);
  double area = 0;
  surface.getArea(area);
  EXPECT_NEAR(area, 20, 1e-6);

  OdDbCircle circle;
  circle.setRadius(1);
  OdDb3dSolid solid;
  options.setScaleFactor(0);
  EXPECT_EQ(solid.createSweptSolid(&circle, path.get(), options), eInvalidInput);
  // Restored first, so that the next failure can only come from the armed fault and not from the
  // zero scale.
  options.setScaleFactor(1);
  odFailNextModellerStep();
  EXPECT_EQ(solid.createSweptSolid(&circle, path.get(), options), eGeneralModelingFailure);
  EXPECT_TRUE(solid.isNull());
}

}  // namespace
