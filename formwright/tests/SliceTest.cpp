// SLICE: solids kept on the picked side or both, the plane's refused
// points, surfaces with the piece choice, and the counted report.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "CommandFixture.h"
#include "TestEntities.h"
#include "oda/DbPlaneSurface.h"
#include "oda/DbRegion.h"
#include "oda/DbSurface.h"

namespace {

// Puts solids and plane surfaces into model space, runs SLICE on them from a script, and reads
// back what the drawing then holds as ascending lists of volumes or areas. The sorting makes the
// checks independent of the order in which the pieces are stored.
class Slice : public CommandFixture {
protected:
  // A 10-unit cube from the origin, or one moved along X.
  static OdDbObjectId addCube(double x = 0) {
    auto* solid = new OdDb3dSolid;
    solid->createBox(10, 10, 10);
    // The box is created about the origin, so half its size is added on each axis to bring its
    // lowest corner to (x, 0, 0).
    solid->transformBy(OdGeMatrix3d::translation(OdGeVector3d(5 + x, 5, 5)));
    return addToModelSpace(solid);
  }

  // A plane surface in the XY plane, 10 x 10 from the origin unless asked.
  static OdDbObjectId addSquare(double x0 = 0, double y0 = 0, double x1 = 10, double y1 = 10) {
    std::unique_ptr<OdDbPolyline> outline(test_entities::rectangle(x0, y0, x1, y1));
    std::vector<OdDbRegion*> regions;
    EXPECT_EQ(OdDbRegion::createFromCurves({outline.get()}, regions), eOk);
    auto* surface = new OdDbPlaneSurface;
    EXPECT_EQ(surface->createFromRegion(regions.at(0)), eOk);
    // The surface has been built from the region by now, and the region was never added to the
    // drawing, so it is freed here.
    delete regions.at(0);
    return addToModelSpace(surface);
  }

  // The tail starts at the prompt for the cutting plane: the picks and the empty line that ends
  // the selection are put in front of it.
  static void slice(const std::vector<OdDbObjectId>& ids, const std::vector<const wchar_t*>& tail) {
    std::vector<std::wstring> picks;
    for (const OdDbObjectId& id : ids)
      picks.push_back(pickAt(id, L"0,0,0"));
    // The lines hold bare pointers into the pick strings, so all picks are stored before the first
    // pointer is taken. Growing that vector afterwards could move the strings and leave the
    // pointers dangling.
    std::vector<const wchar_t*> lines = {L"SLICE"};
    for (const std::wstring& pick : picks)
      lines.push_back(pick.c_str());
    lines.push_back(L"");
    lines.insert(lines.end(), tail.begin(), tail.end());
    run(lines);
  }

  static std::vector<double> volumes() {
    std::vector<double> found;
    for (const MadeSolid& solid : solids())
      found.push_back(solid.volume);
    std::sort(found.begin(), found.end());
    return found;
  }

  // The expected volumes must be given in ascending order. A wrong count ends only this helper,
  // not the test that called it.
  static void expectVolumes(const std::vector<double>& expected, const std::string& label = "") {
    const std::vector<double> made = volumes();
    ASSERT_EQ(made.size(), expected.size()) << label;
    for (size_t i = 0; i < made.size(); ++i)
      EXPECT_NEAR(made[i], expected[i], 1e-6) << label;
  }

  static std::vector<double> surfaceAreas() {
    std::vector<double> areas = areasOf<OdDbSurface>();
    std::sort(areas.begin(), areas.end());
    return areas;
  }
};

TEST_F(Slice, ASolidKeepsThePickedSideOrBoth) {
  struct Case {
    const char* label;
    std::vector<const wchar_t*> plane;
    std::vector<double> volumes;
  };
  // The cube spans 0 to 10 on each axis, so the plane x = 3 leaves 3 x 10 x 10 = 300 on the near
  // side and 700 on the far side.
  const Case cases[] = {
      {"YZ, far side", {L"YZ", L"3,0,0", L"9,5,5"}, {700}},
      {"YZ, near side", {L"YZ", L"3,0,0", L"1,5,5"}, {300}},
      {"YZ, both", {L"YZ", L"3,0,0", L"B"}, {300, 700}},
      {"YZ, Enter keeps both", {L"YZ", L"3,0,0", L""}, {300, 700}},
      {"two points", {L"3,0,0", L"3,10,0", L"9,5,5"}, {700}},
      {"three points", {L"3points", L"3,0,0", L"3,1,0", L"3,0,1", L"9,5,5"}, {700}},
      {"Z axis", {L"Z", L"3,0,0", L"4,0,0", L"1,1,1"}, {300}},
      {"the side point on the plane first", {L"YZ", L"3,0,0", L"3,5,5", L"9,5,5"}, {700}},
  };
  for (const Case& c : cases) {
    clearDrawing();
    addCube();
    slice({idsOf<OdDb3dSolid>().at(0)}, c.plane);
    expectVolumes(c.volumes, c.label);
  }
  // Only the last row gives a side point with x = 3, which is refused before 9,5,5 is taken.
  EXPECT_TRUE(printed(L"该点不可以在剖切平面上。"));
}

TEST_F(Slice, RefusedPointsAreAskedAgain) {
  const OdDbObjectId cube = addCube();
  // After 0,0,0 the point 0,0,5 differs only in Z and the repeated 0,0,0 not at all, so both are
  // refused. 3,10,0 completes the plane and 9,9,9 picks the side.
  slice({cube}, {L"0,0,0", L"0,0,5", L"0,0,0", L"3,10,0", L"9,9,9"});
  EXPECT_TRUE(printed(L"第一点与第二点不能相同。"));
  EXPECT_TRUE(printed(L"第一点和第二点必须具有不同的 X,Y 坐标。*无效*"));
  clearDrawing();
  // 3,2,0 lies on the line through the first two points and fixes no plane, so 3,0,1 has to
  // follow. The plane is x = 3 again, and the far side holds 700.
  slice({addCube()}, {L"3points", L"3,0,0", L"3,1,0", L"3,2,0", L"3,0,1", L"9,5,5"});
  EXPECT_TRUE(printed(L"需要一个与第一及第二点不同且不共线的点。"));
  expectVolumes({700});
}

TEST_F(Slice, WhatThePlaneMissesIsReported) {
  struct Case {
    const char* label;
    int cubes;
    bool surface;
    const wchar_t* message;
  };
  const Case cases[] = {
      {"one solid", 1, false, L"剖切平面不与选定的实体相交。"},
      {"three solids, two missed", 3, false, L"剖切平面不与 2 个选定实体相交。"},
      {"a solid and a surface", 1, true, L"剖切平面不与 2 个选定图元相交。"},
  };
  for (const Case& c : cases) {
    clearDrawing();
    // Each row must find its message in its own output, not in that of a row before.
    console().clearTranscript();
    std::vector<OdDbObjectId> ids;
    // The plane x = 25 cuts the third cube only.
    for (int i = 0; i < c.cubes; ++i)
      ids.push_back(addCube(i * 11));
    if (c.surface)
      ids.push_back(addSquare());
    slice(ids, {L"YZ", L"25,0,0", L"B"});
    EXPECT_TRUE(printed(c.message)) << c.label;
  }
}

TEST_F(Slice, ASurfaceKeepsThePiecePickedOrBoth) {
  struct Case {
    const char* label;
    std::vector<const wchar_t*> choice;
    std::vector<double> areas;
  };
  // The cut at x = 3 leaves pieces of 3 x 10 = 30 and 7 x 10 = 70. The window runs from x = -1 to
  // 4, so it encloses the near piece completely but not the far one.
  const Case cases[] = {
      {"the near piece by window", {L"W", L"-1,-1,-1", L"4,11,1"}, {30}},
      {"both by keyword", {L"B", L""}, {30, 70}},
      {"both by Enter", {L""}, {30, 70}},
  };
  for (const Case& c : cases) {
    clearDrawing();
    const OdDbObjectId square = addSquare();
    std::vector<const wchar_t*> tail = {L"YZ", L"3,0,0"};
    tail.insert(tail.end(), c.choice.begin(), c.choice.end());
    slice({square}, tail);
    const std::vector<double> areas = surfaceAreas();
    ASSERT_EQ(areas.size(), c.areas.size()) << c.label;
    for (size_t i = 0; i < areas.size(); ++i)
      EXPECT_NEAR(areas[i], c.areas[i], 1e-6) << c.label;
  }
}

TEST_F(Slice, CancellingThePieceChoiceUndoesTheCut) {
  const OdDbObjectId square = addSquare();
  // The piece choice comes after the cut, so cancelling there has to bring back the one surface of
  // area 100 under its old id.
  slice({square}, {L"YZ", L"3,0,0", L"^C"});
  ASSERT_FALSE(square.isErased());
  ASSERT_EQ(surfaceAreas().size(), 1u);
  EXPECT_NEAR(surfaceAreas()[0], 100, 1e-6);
}

TEST_F(Slice, ASurfaceCutsASolidInTwo) {
  addCube();
  // The square reaches 5 units past the cube on all four sides, so it crosses the whole
  // cross-section.
  const OdDbObjectId square = addSquare(-5, -5, 15, 15);
  // The square at z = 0 is moved up to z = 4: the solid's pieces are 400
  // below and 600 above.
  OdDbEntity* entity = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(entity, square, OdDb::kForWrite), eOk);
  entity->transformBy(OdGeMatrix3d::translation(OdGeVector3d(0, 0, 4)));
  entity->close();
  const std::wstring surface = pickAt(square, L"0,0,0");
  slice({idsOf<OdDb3dSolid>().at(0)}, {L"S", surface.c_str(), L"B", L""});
  expectVolumes({400, 600});
}

TEST_F(Slice, AFailedCutLeavesTheSolidAsItWas) {
  OdDbObjectId cube;
  std::vector<uint8_t> before;
  // The first callback refills the cube and its byte image, the second makes the cut, and the
  // third compares. The images reveal changes that a volume would not show, and the count must be
  // positive so that the checks cannot be skipped unnoticed.
  const int steps = failEachModellerStep(
      [&] {
        cube = addCube();
        before = imageOf(cube);
      },
      [&] { slice({cube}, {L"YZ", L"3,0,0", L"B"}); },
      [&](int step) {
        EXPECT_EQ(imageOf(cube), before) << "step " << step;
        EXPECT_EQ(solids().size(), 1u) << "step " << step;
        EXPECT_TRUE(printed(L"SLICE 失败于选定的实体。")) << "step " << step;
      });
  EXPECT_GT(steps, 0);
}

}  // namespace
