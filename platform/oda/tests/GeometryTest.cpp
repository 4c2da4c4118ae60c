/*
 * Checks vector, point, matrix and plane arithmetic against results worked out by hand. The first
 * test fixes how a vector picks its perpendicular, and the second relies on the same rule when a
 * plane's normal becomes a coordinate system. The values are local to each test, so the order of
 * the tests does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "oda/GeMatrix3d.h"
#include "oda/GePlane.h"

namespace {

TEST(Geometry, PerpVectorFollowsTheArbitraryAxisRule) {
  EXPECT_TRUE(OdGeVector3d(0, 0, 1).perpVector().isEqualTo({1, 0, 0}));
  EXPECT_TRUE(OdGeVector3d(0, 0, -1).perpVector().isEqualTo({-1, 0, 0}));
  // Near the Z axis (within 1/64 in X and Y) world Y is crossed, else Z.
  OdGeVector3d nearZ(0.01, 0, 1);
  EXPECT_TRUE(nearZ.perpVector().isEqualTo(OdGeVector3d::kYAxis.crossProduct(nearZ).normal()));
  EXPECT_TRUE(OdGeVector3d(1, 0, 0).perpVector().isEqualTo({0, 1, 0}));
}

TEST(Geometry, RotationsAnglesAndPlanes) {
  OdGeVector3d v(1, 0, 0);
  v.rotateBy(M_PI / 2, OdGeVector3d::kZAxis);
  EXPECT_TRUE(v.isEqualTo({0, 1, 0}));
  // With a reference axis the angle is measured counterclockwise about it, so -Y lies three
  // quarters of a turn from X; without one the smaller angle is given.
  EXPECT_NEAR(OdGeVector3d::kXAxis.angleTo(OdGeVector3d(0, -1, 0), OdGeVector3d::kZAxis), 1.5 * M_PI, 1e-12);
  EXPECT_NEAR(OdGeVector3d::kXAxis.angleTo(OdGeVector3d(0, -1, 0)), 0.5 * M_PI, 1e-12);

  OdGePoint3d p(2, 0, 0);
  // Half a turn about the point (1,0,0) carries (2,0,0) to the origin.
  p.transformBy(OdGeMatrix3d::rotation(M_PI, OdGeVector3d::kZAxis, OdGePoint3d(1, 0, 0)));
  EXPECT_TRUE(p.isEqualTo({0, 0, 0}));

  OdGePlane plane(OdGePoint3d(0, 0, 5), OdGePoint3d(1, 0, 5), OdGePoint3d(0, 1, 5));
  EXPECT_TRUE(plane.normal().isEqualTo(OdGeVector3d::kZAxis));
  OdGeMatrix3d toPlane = OdGeMatrix3d::planeToWorld(plane);
  EXPECT_TRUE(toPlane.getCsOrigin().isEqualTo({0, 0, 5}));
  // The normal has length 2, yet the X axis comes out as a unit vector, the same as perpVector
  // gives for -Z.
  EXPECT_TRUE(OdGeMatrix3d::planeToWorld(OdGeVector3d(0, 0, -2)).getCsXAxis().isEqualTo({-1, 0, 0}));
  EXPECT_TRUE(toPlane.isUniScaledOrtho());
  OdGeMatrix3d stretch;
  // Scaling Y alone by 3 leaves the axes square to each other but no longer equally long.
  stretch.entry[1][1] = 3;
  EXPECT_FALSE(stretch.isUniScaledOrtho());
}

}  // namespace
