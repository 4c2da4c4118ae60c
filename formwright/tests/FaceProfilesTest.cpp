// 3D faces, traces and 2D solids as profiles: their corners and whether
// those make an outline; polylines through points.
#include <gtest/gtest.h>

#include <memory>

#include "core/FaceProfiles.h"
#include "oda/DbFace.h"
#include "oda/DbLine.h"
#include "oda/DbTrace.h"

namespace {

// Fills a new face from the first four entries of corners, so the list must hold at least four.
// The caller owns the result; the tests here put it in a unique_ptr.
OdDbFace* face(const std::vector<OdGePoint3d>& corners) {
  auto* f = new OdDbFace;
  for (int i = 0; i < 4; ++i)
    f->setVertexAt(i, corners[static_cast<size_t>(i)]);
  return f;
}

struct FaceCase {
  const char* name;
  std::vector<OdGePoint3d> corners;
  bool result;
  unsigned points;
  bool collinear, planar, valid;
};

TEST(FaceProfiles, CornersTellWhetherAFaceOutlinesAnArea) {
  const FaceCase cases[] = {
      {"square", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, true, 4, false, true, true},
      {"two corners equal", {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 2, 0}}, true, 3, false, true, true},
      {"bow tie across P1-P2 and P3-P0", {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}}, true, 4, false, true, false},
      {"bow tie across P0-P1 and P2-P3", {{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}}, true, 4, false, true, false},
      {"not planar", {{0, 0, 0}, {2, 0, 0}, {2, 2, 1}, {0, 2, 0}}, true, 4, false, false, false},
      {"on one line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, true, 4, true, true, false},
      {"two distinct corners", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 0}}, false, 2, false, true, false},
  };
  for (const FaceCase& c : cases) {
    std::unique_ptr<OdDbFace> f(face(c.corners));
    OdArray<OdGePoint3d> points;
    // collinear and planar start as the opposite of what the square expects, and valid as the
    // opposite of what the bow ties expect, so a call that leaves a flag unwritten fails in some
    // row.
    bool collinear = true, planar = false, valid = true;
    EXPECT_EQ(getProfileFromFace(f.get(), points, collinear, planar, valid, nullptr), c.result) << c.name;
    EXPECT_EQ(points.size(), c.points) << c.name;
    // A refused face still has its point count checked, but not its flags. Only the last row, with
    // two distinct corners, ends here.
    if (!c.result)
      continue;
    EXPECT_EQ(collinear, c.collinear) << c.name;
    EXPECT_EQ(planar, c.planar) << c.name;
    EXPECT_EQ(valid, c.valid) << c.name;
  }
}

TEST(FaceProfiles, TracesGoRoundTheirOutlineAndOtherEntitiesGiveNoPoints) {
  OdDbTrace trace;
  // A trace stores its points in a zigzag: point 2 lies above point 0 and point 3 above point 1.
  // Going round the outline takes them as 0, 1, 3, 2, so the third profile point is (2, 1, 0).
  trace.setPointAt(0, {0, 0, 0});
  trace.setPointAt(1, {2, 0, 0});
  trace.setPointAt(2, {0, 1, 0});
  trace.setPointAt(3, {2, 1, 0});
  trace.setNormal({0, 0, 1});
  OdArray<OdGePoint3d> points;
  bool collinear, planar, valid;
  OdGeVector3d normal;
  ASSERT_TRUE(getProfileFromFace(&trace, points, collinear, planar, valid, &normal));
  ASSERT_EQ(points.size(), 4u);
  EXPECT_TRUE(points[2].isEqualTo({2, 1, 0}));
  EXPECT_TRUE(valid);
  EXPECT_TRUE(normal.isEqualTo({0, 0, 1}));
  OdDbLine line;
  // The array still holds the trace's four points, so finding it empty shows that the call clears
  // it. A line is accepted without points, while a null entity is refused.
  EXPECT_TRUE(getProfileFromFace(&line, points, collinear, planar, valid, nullptr));
  EXPECT_TRUE(points.isEmpty());
  EXPECT_FALSE(getProfileFromFace(nullptr, points, collinear, planar, valid, nullptr));
}

TEST(FaceProfiles, ATiltedFaceOutlinesItselfInItsOwnPlane) {
  std::unique_ptr<OdDbFace> tilted(face({{0, 0, 0}, {2, 0, 0}, {2, 2, 2}, {0, 2, 2}}));
  OdArray<OdGePoint3d> points;
  bool collinear, planar, valid;
  // The corners lie in the plane z = y. If the call left this normal at the Z axis, a polyline in
  // one flat plane could not give back corners at both z 0 and z 2.
  OdGeVector3d normal = OdGeVector3d::kZAxis;
  ASSERT_TRUE(getProfileFromFace(tilted.get(), points, collinear, planar, valid, &normal));
  ASSERT_TRUE(valid);
  const bool closed = true;
  std::unique_ptr<OdDbPolyline> outline(createPolylineFromPoints(points, normal, &closed));
  ASSERT_TRUE(outline);
  for (unsigned i = 0; i < points.size(); ++i) {
    OdGePoint3d corner;
    outline->getPointAt(i, corner);
    EXPECT_TRUE(corner.isEqualTo(points[i])) << i;
  }
}

TEST(FaceProfiles, PolylinesThroughPointsLieInTheirPlane) {
  const bool closed = true;
  // The three points of the second list share z 3, which with the normal (0, 0, 1) becomes the
  // polyline's elevation.
  OdArray<OdGePoint3d> one{{0, 0, 0}}, tilted{{0, 0, 3}, {2, 0, 3}, {2, 2, 3}};
  // A single point or a zero normal yields null instead of a polyline.
  EXPECT_EQ(createPolylineFromPoints(one, {0, 0, 1}, &closed), nullptr);
  EXPECT_EQ(createPolylineFromPoints(tilted, {0, 0, 0}, &closed), nullptr);
  std::unique_ptr<OdDbPolyline> made(createPolylineFromPoints(tilted, {0, 0, 1}, &closed));
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->isClosed());
  EXPECT_DOUBLE_EQ(made->elevation(), 3);
  OdGePoint3d corner;
  made->getPointAt(2, corner);
  EXPECT_TRUE(corner.isEqualTo({2, 2, 3}));
  EXPECT_FALSE(isPointsCollinear(OdArray<OdGePoint3d>()));
  EXPECT_FALSE(isPointsPlanar(OdArray<OdGePoint3d>()));
  // The first three points lie on one line and fix no plane by themselves, so the fourth has to be
  // taken into account.
  EXPECT_TRUE(isPointsPlanar(OdArray<OdGePoint3d>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}}));
}

}  // namespace
