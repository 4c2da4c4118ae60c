// 3DSCALE: factors typed or remembered, copies, the reference lengths and
// their refusals, and a layout viewport that keeps its custom scale.
#include <string>
#include <vector>

#include "CommandFixture.h"
#include "TransformTestKit.h"
#include "oda/DbViewport.h"
#include "oda/GeMatrix3d.h"
#include "sharedkit/GlobalVarManager.h"

namespace {

// Scripts the 3DSCALE command through its prompts and reads the drawing back. scale() selects one
// object and gives the origin as base point, so a test supplies only the answers that follow.
// solids() and remembered() then show the geometry and the stored values to compare. SetUp drops
// the variable manager, so no factor stored by an earlier test is offered as a default. The
// viewport test writes its own script, because it needs another base point.
class Scale3d : public CommandFixture {
protected:
  void SetUp() override {
    CommandFixture::SetUp();
    delete QvGlobalVarManager::instancePtr();
  }
  static OdDbObjectId addUnitCube() { return addToModelSpace(newUnitCube()); }
  static void scale(const OdDbObjectId& id, const std::vector<const wchar_t*>& answers) {
    // The script holds a bare pointer into this string, so it has to stay alive until run returns.
    const std::wstring pick = handleOf(id);
    std::vector<const wchar_t*> script = {L"3DSCALE", pick.c_str(), L"", L"0,0,0"};
    script.insert(script.end(), answers.begin(), answers.end());
    run(script);
  }
  static double remembered(const wchar_t* key) {
    // The value survives as -1 when the key was never stored, which is how the cases tell an
    // untouched variable from a real factor.
    double value = -1;
    QvGlobalVarManager::instance()->get(key, value);
    return value;
  }
};

struct FactorCase {
  const char* name;
  std::vector<const wchar_t*> answers;
  double size;  // edge of the scaled cube; 1 when nothing was scaled
  double lastFactor, lastNewLength;  // -1: never stored
  const wchar_t* message;
};

TEST_F(Scale3d, FactorsAndReferences) {
  // The size is new length over reference length: 5 / 2 = 2.5, 3 / 1 = 3 with Enter for the
  // reference, and 1 / 4 = 0.25 with Enter under Points. 1e-4 / 1e6 is 1e-10 again, but a ratio
  // has a message of its own, and neither tiny factor is stored.
  const std::vector<FactorCase> cases = {
      {"factor 2 gives 8 times the volume", {L"2"}, 2, 2, -1, nullptr},
      {"Enter on the first run scales by 1", {L""}, 1, -1, -1, nullptr},
      {"reference 2, new length 5", {L"R", L"2", L"5"}, 2.5, 2.5, 5, nullptr},
      {"reference by Enter, new length 3", {L"R", L"", L"3"}, 3, 3, 3, nullptr},
      {"new length by Points and Enter", {L"R", L"4", L"P", L""}, 0.25, 0.25, 1, nullptr},
      {"a tiny factor", {L"1e-10"}, 1, -1, -1, L"\n忽略极小的比例因子。"},
      {"a tiny reference ratio", {L"R", L"1e6", L"1e-4"}, 1, -1, -1, L"\nExtremely small scale factor ignored."},
      {"cancelled", {L"^C"}, 1, -1, -1, nullptr},
  };
  for (const FactorCase& c : cases) {
    // Each row needs fresh remembered values, so the fixture is cycled by hand inside the
    // framework's own SetUp and TearDown. Both must therefore bear being called twice in a row.
    SetUp();
    const OdDbObjectId cube = addUnitCube();
    scale(cube, c.answers);
    const std::vector<MadeSolid> made = solids();
    ASSERT_EQ(made.size(), 1u) << c.name;
    expectSolid(made[0], c.size * c.size * c.size, {0, 0, 0}, {c.size, c.size, c.size}, c.name);
    EXPECT_EQ(remembered(L"LAST_FACTOR"), c.lastFactor) << c.name;
    EXPECT_EQ(remembered(L"LAST_NEWLEN"), c.lastNewLength) << c.name;
    if (c.message) {
      EXPECT_TRUE(printed(c.message)) << c.name;
    }
    TearDown();
  }
}

TEST_F(Scale3d, CopiesTakeTheRememberedFactorAndLeaveTheSource) {
  const OdDbObjectId cube = addUnitCube();
  scale(cube, {L"3"});
  // Enter takes the 3 stored by the first run, so the copy of the 3-unit cube has an edge of 3 * 3
  // = 9 and a volume of 729. Answering C twice still makes one copy.
  scale(cube, {L"C", L"C", L""});
  EXPECT_TRUE(printed(L"缩放一组选定对象。"));
  const std::vector<MadeSolid> made = solids();
  ASSERT_EQ(made.size(), 2u);
  expectSolid(made[0], 27, {0, 0, 0}, {3, 3, 3}, "source");
  expectSolid(made[1], 729, {0, 0, 0}, {9, 9, 9}, "copy");
}

// Scaled by 2 about its lower-left corner, a viewport of custom scale 0.5
// doubles its frame and keeps its scale; its view follows its centre, so
// what it shows stays where it was on the sheet.
TEST_F(Scale3d, LayoutViewportKeepsItsCustomScale) {
  // With TILEMODE 0 a layout is current, so currentSpaceId below is paper space.
  setShortVar(L"TILEMODE", 0);
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  auto* viewport = new OdDbViewport;
  viewport->setCenterPoint({5, 5, 0});
  viewport->setWidth(4);
  viewport->setHeight(2);
  viewport->setViewHeight(4);
  viewport->setCustomScale(0.5);
  viewport->setViewCenter({10, 20});
  OdDbBlockTableRecord* paper = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(paper, database->currentSpaceId(), OdDb::kForWrite), eOk);
  const OdDbObjectId id = paper->appendOdDbEntity(viewport);
  paper->close();
  // The viewport is closed before the command runs, because the command has to open it for
  // writing.
  viewport->close();
  run({L"3DSCALE", handleOf(id).c_str(), L"", L"3,4,0", L"2"});
  ASSERT_EQ(oddbOpenObjectAs(viewport, id, OdDb::kForRead), eOk);
  EXPECT_DOUBLE_EQ(viewport->width(), 8);
  EXPECT_DOUBLE_EQ(viewport->height(), 4);
  EXPECT_DOUBLE_EQ(viewport->customScale(), 0.5);
  // The corner is (5 - 4 / 2, 5 - 2 / 2) = (3, 4), so the centre goes to (3 + 2 * 2, 4 + 2 * 1) =
  // (7, 6). That move of (2, 1) on the sheet is (4, 2) in the view at scale 0.5, which takes the
  // view centre from (10, 20) to (14, 22).
  EXPECT_TRUE(viewport->centerPoint().isEqualTo(OdGePoint3d(7, 6, 0)));
  EXPECT_NEAR(viewport->viewCenter().x, 14, 1e-9);
  EXPECT_NEAR(viewport->viewCenter().y, 22, 1e-9);
  viewport->close();
}

}  // namespace
