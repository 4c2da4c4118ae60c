// Solids swept along paths, as walls are built.
#include <gtest/gtest.h>

#include <cmath>

#include "oda/Db3dSolid.h"
#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbLine.h"
#include "oda/DbPolyline.h"
#include "oda/DbSpline.h"

namespace {

// A closed w x h rectangle standing square to the tangent at p, its
// bottom edge from p - (w - shift) s to p + shift s, s the side direction
// left of the tangent seen from +Z: shift 0 puts the wall right of the
// path, w / 2 centres it, w puts it left.
OdDbPolyline* wallProfile(const OdGePoint3d& p, const OdGeVector3d& tangent, double w, double h, double shift) {
  OdGeVector3d up = OdGeVector3d::kZAxis;
  OdGeVector3d side = up.crossProduct(tangent.normal()).normal();
  OdGeVector3d normal = side.crossProduct(up);
  OdGePoint3d c0 = p - side * (w - shift);
  OdGePoint3d corners[4] = {c0, c0 + up * h, c0 + up * h + side * w, c0 + side * w};
  auto* profile = new OdDbPolyline;
  OdGeMatrix3d toPlane = OdGeMatrix3d::planeToWorld(normal).inverse();
  profile->setNormal(normal);
  for (unsigned i = 0; i < 4; ++i) {
    OdGePoint3d q = corners[i];
    q.transformBy(toPlane);
    profile->setElevation(q.z);
    profile->addVertexAt(i, {q.x, q.y});
  }
  profile->setClosed(true);
  return profile;
}

struct Wall {
  double volume = 0;
  OdGeExtents3d box;
  bool valid = false;
};

Wall sweep(OdDbCurve& path, double w, double h, double shift) {
  OdGePoint3d start;
  OdGeVector3d tangent;
  double first = 0;
  path.getStartParam(first);
  path.getStartPoint(start);
  path.getFirstDeriv(first, tangent);
  std::unique_ptr<OdDbPolyline> profile(wallProfile(start, tangent, w, h, shift));
  OdDb3dSolid solid;
  OdDbSweepOptions options;
  options.setAlign(OdDbSweepOptions::kTranslatePathToSweepEntity);
  Wall wall;
  EXPECT_EQ(solid.createSweptSolid(profile.get(), &path, options), eOk);
  double moments[3], products[3], principal[3], radii[3];
  OdGePoint3d centroid;
  OdGeVector3d axes[3];
  solid.getMassProp(wall.volume, centroid, moments, products, principal, axes, radii, wall.box);
  wall.valid = solid.isValid();
  return wall;
}

void expectWall(const Wall& wall, double volume, const OdGePoint3d& min, const OdGePoint3d& max,
                const std::string& label) {
  EXPECT_TRUE(wall.valid) << label;
  EXPECT_NEAR(wall.volume, volume, 1e-6 * volume) << label;
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR((&wall.box.minPoint().x)[i], (&min.x)[i], 1e-6) << label << " min " << i;
    EXPECT_NEAR((&wall.box.maxPoint().x)[i], (&max.x)[i], 1e-6) << label << " max " << i;
  }
}

TEST(Sweeps, StraightWallsLieAsTheProfileIsShifted) {
  OdDbPolyline path;
  path.addVertexAt(0, {0, 0});
  path.addVertexAt(1, {10, 0});
  path.setElevation(2);
  expectWall(sweep(path, 1, 3, 0), 30, {0, -1, 2}, {10, 0, 5}, "right of the path");
  expectWall(sweep(path, 1, 3, 0.5), 30, {0, -0.5, 2}, {10, 0.5, 5}, "centred");
  expectWall(sweep(path, 1, 3, 1), 30, {0, 0, 2}, {10, 1, 5}, "left of the path");
}

TEST(Sweeps, CornersAreMitredAndClosedPathsMakeRings) {
  // An L of two legs 10 long: the mitred wall's volume follows its centre
  // line, which the shift moves.
  OdDbPolyline corner;
  corner.addVertexAt(0, {0, 0});
  corner.addVertexAt(1, {10, 0});
  corner.addVertexAt(2, {10, 10});
  expectWall(sweep(corner, 2, 1, 1), 40, {0, -1, 0}, {11, 10, 1}, "centred corner");
  expectWall(sweep(corner, 2, 1, 0), 2 * (10 + 10 + 2), {0, -2, 0}, {12, 10, 1}, "outside the corner");
  expectWall(sweep(corner, 2, 1, 2), 2 * (10 + 10 - 2), {0, 0, 0}, {10, 10, 1}, "inside the corner");

  OdDbPolyline square;
  for (unsigned i = 0; i < 4; ++i)
    square.addVertexAt(i, {i == 1 || i == 2 ? 10.0 : 0.0, i >= 2 ? 10.0 : 0.0});
  square.setClosed(true);
  expectWall(sweep(square, 2, 3, 1), 2 * 3 * 40, {-1, -1, 0}, {11, 11, 3}, "centred ring");
  expectWall(sweep(square, 2, 3, 0), 2 * 3 * 48, {-2, -2, 0}, {12, 12, 3}, "ring outside");
  expectWall(sweep(square, 2, 3, 2), 2 * 3 * 32, {0, 0, 0}, {10, 10, 3}, "ring inside");

  OdDbCircle circle;
  circle.setRadius(5);
  expectWall(sweep(circle, 1, 2, 0.5), 1 * 2 * 10 * M_PI, {-5.5, -5.5, 0}, {5.5, 5.5, 2}, "round ring");
}

TEST(Sweeps, ArcsContinueAWallTangentially) {
  OdDbPolyline path;
  path.addVertexAt(0, {0, 0});
  path.addVertexAt(1, {10, 0}, 1.0);
  path.addVertexAt(2, {10, 10});
  path.addVertexAt(3, {0, 10});
  Wall wall = sweep(path, 1, 2, 0.5);
  expectWall(wall, 2 * (20 + 5 * M_PI), {0, -0.5, 0}, {15.5, 10.5, 2}, "line, half circle, line");
}

TEST(Sweeps, RefusedProfilesAndPathsLeaveTheSolidAlone) {
  OdDbLine line;
  line.setEndPoint({10, 0, 0});
  OdDbLine point;
  OdDbCircle circle;
  circle.setRadius(1);
  circle.setNormal({1, 0, 0});
  OdDbSweepOptions options;
  EXPECT_EQ(options.checkPathCurve(&line), eOk);
  EXPECT_EQ(options.checkPathCurve(&point), eInvalidInput);
  EXPECT_EQ(options.checkPathCurve(nullptr), eInvalidInput);
  OdDb3dSolid solid;
  EXPECT_EQ(solid.createSweptSolid(&line, &line, options), eInvalidInput) << "an open profile";
  EXPECT_EQ(solid.createSweptSolid(&circle, &point, options), eInvalidInput) << "a path of no length";
  options.setDraftAngle(0.1);
  options.setTwistAngle(1);
  EXPECT_EQ(solid.createSweptSolid(&circle, &line, options), eNotImplementedYet) << "a taper with a twist";
  EXPECT_TRUE(solid.isNull());
  options.setTwistAngle(0);
  options.setDraftAngle(0);
  options.setAlign(OdDbSweepOptions::kNoAlignment);
  ASSERT_EQ(solid.createSweptSolid(&circle, &line, options), eOk);
  EXPECT_TRUE(solid.isValid());
  EXPECT_EQ(solid.primitiveClassName(), OdString());
}

// A taper along a path draws the outline in by the path's length times the
// taper's tangent: along a straight path a circle becomes a frustum; along
// a bend the swept solid narrows the same way.
TEST(Sweeps, ATaperAlongAPathDrawsTheOutlineIn) {
  const double taper = std::atan(0.1);
  OdDbLine straight;
  straight.setEndPoint({0, 0, 10});
  OdDbCircle circle;
  circle.setRadius(2);
  OdDb3dSolid frustum;
  OdDbSweepOptions options;
  options.setDraftAngle(taper);
  ASSERT_EQ(frustum.createSweptSolid(&circle, &straight, options), eOk);
  EXPECT_TRUE(frustum.isValid());
  double volume = 0, moments[3], products[3], principal[3], radii[3];
  OdGePoint3d centroid;
  OdGeVector3d axes[3];
  OdGeExtents3d box;
  ASSERT_EQ(frustum.getMassProp(volume, centroid, moments, products, principal, axes, radii, box), eOk);
  EXPECT_NEAR(volume, M_PI * 10 / 3 * (4 + 2 + 1), 1e-3);

  // The same taper opening out.
  options.setDraftAngle(-taper);
  OdDb3dSolid widening;
  ASSERT_EQ(widening.createSweptSolid(&circle, &straight, options), eOk);
  ASSERT_EQ(widening.getMassProp(volume, centroid, moments, products, principal, axes, radii, box), eOk);
  EXPECT_NEAR(volume, M_PI * 10 / 3 * (4 + 6 + 9), 1e-3);

  // Along a quarter turn of radius 10 the circle ends drawn in by the arc's
  // length times the tangent.
  OdDbArc bend;
  bend.setCenter({10, 0, 0});
  bend.setRadius(10);
  bend.setNormal({0, -1, 0});
  bend.setStartAngle(M_PI);
  bend.setEndAngle(M_PI * 1.5);
  OdGePoint3d start;
  ASSERT_EQ(bend.getStartPoint(start), eOk);
  circle.setCenter(start);
  OdGeVector3d tangent;
  double first = 0;
  bend.getStartParam(first);
  bend.getFirstDeriv(first, tangent);
  circle.setNormal(tangent);
  options.setDraftAngle(std::atan(1.0 / (5 * M_PI)));  // 1 less radius over the arc
  OdDb3dSolid bent;
  ASSERT_EQ(bent.createSweptSolid(&circle, &bend, options), eOk);
  EXPECT_TRUE(bent.isValid());
  ASSERT_EQ(bent.getMassProp(volume, centroid, moments, products, principal, axes, radii, box), eOk);
  // Slice by slice (Pappus): the sections' areas along the arc's length.
  EXPECT_NEAR(volume, M_PI * (4 + 2 + 1) / 3 * 5 * M_PI, 0.5);
}

}  // namespace
