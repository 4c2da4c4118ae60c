// BOX's rules around dynamic input, LISP, remembered and negative sizes,
// ORTHOMODE and solid history.
#include "CommandFixture.h"

namespace {

class BoxRules : public CommandFixture {};

TEST_F(BoxRules, SizesFollowDynamicInputLispAndTheirSigns) {
  struct Case {
    short dynMode;
    OdGePoint3d viewDir;
    std::vector<const wchar_t*> script;
    OdGePoint3d min, max;
  };
  const OdGePoint3d plan(0, 0, 1), side(1, 0, 1);
  const std::vector<Case> cases = {
      // Seen from the side a typed height below the cursor goes down with
      // dynamic input, up without it or from LISP.
      {3, side, {L"BOX", L"0,0,0", L"2,3,0", L"4"}, {0, 0, -4}, {2, 3, 0}},
      {2, side, {L"BOX", L"0,0,0", L"2,3,0", L"4"}, {0, 0, -4}, {2, 3, 0}},
      {1, side, {L"BOX", L"0,0,0", L"2,3,0", L"4"}, {0, 0, 0}, {2, 3, 4}},
      {3, side, {L"(command \"BOX\" \"0,0,0\" \"2,3,0\" \"4\")"}, {0, 0, 0}, {2, 3, 4}},
      // A negative cube edge keeps the cube above the plane, beside the
      // cursor direction; from LISP the edge lies along the UCS X axis.
      {3, plan, {L"BOX", L"0,0,0", L"C", L"-4"}, {0, 0, 0}, {4, 4, 4}},
      {3, plan, {L"(command \"BOX\" \"0,0,0\" \"C\" \"-4\")"}, {-4, -4, 0}, {0, 0, 4}},
      // A typed negative centre cube or Length is doubled without dynamic
      // input.
      {3, plan, {L"BOX", L"C", L"0,0,0", L"C", L"-4"}, {-2, -2, -2}, {2, 2, 2}},
      {0, plan, {L"BOX", L"C", L"0,0,0", L"C", L"-4"}, {-4, -4, -4}, {4, 4, 4}},
      {3, plan, {L"BOX", L"C", L"0,0,0", L"L", L"-10", L"4", L"6"}, {-5, -2, -3}, {5, 2, 3}},
      {0, plan, {L"BOX", L"C", L"0,0,0", L"L", L"-10", L"4", L"6"}, {-10, -2, -3}, {10, 2, 3}},
      // 2Point heights go up whichever point is higher.
      {3, plan, {L"BOX", L"0,0,0", L"2,3,0", L"2P", L"0,0,5", L"0,0,0"}, {0, 0, 0}, {2, 3, 5}},
      // The smallest length is the double just below 1e-5.
      {3, plan, {L"BOX", L"0,0,0", L"0.0000099,1,0", L"0.00001,1,0", L"1"}, {0, 0, 0}, {0.00001, 1, 1}},
  };
  for (const Case& c : cases) {
    SetUp();
    setShortVar(L"DYNMODE", c.dynMode);
    setPointVar(L"VIEWDIR", c.viewDir.x, c.viewDir.y, c.viewDir.z);
    run(c.script);
    std::vector<MadeSolid> made = solids();
    ASSERT_EQ(made.size(), 1u) << label(c.script) << " DYNMODE " << c.dynMode;
    OdGeVector3d size = c.max - c.min;
    expectSolid(made[0], size.x * size.y * size.z, c.min, c.max, label(c.script) + " DYNMODE " + std::to_string(c.dynMode));
    TearDown();
  }
}

TEST_F(BoxRules, ANegativeRememberedHeightBuildsDownwards) {
  run({L"BOX", L"0,0,0", L"1,1,0", L"-3", L"BOX", L"5,0,0", L"6,1,0", L""});
  std::vector<MadeSolid> made = solids();
  ASSERT_EQ(made.size(), 2u);
  expectSolid(made[1], 3, {5, 0, -3}, {6, 1, 0}, "remembered negative height");
  EXPECT_TRUE(printed(L"\n指定高度或 [两点(2P)] <-3.0000>: "));
}

TEST_F(BoxRules, OrthoModeIsTheUsersAfterEveryDragAndCancel) {
  setShortVar(L"ORTHOMODE", 1);
  run({L"BOX", L"0,0,0", L"L", L"10", L"^C"});
  EXPECT_EQ(shortVar(L"ORTHOMODE"), 1);
  run({L"BOX", L"0,0,0", L"2,3,0", L"^C"});
  EXPECT_EQ(shortVar(L"ORTHOMODE"), 1);
  EXPECT_TRUE(solids().empty());
}

TEST_F(BoxRules, SolidHistoryAndShowHistoryDecideTheFlagsButTheRecordStays) {
  run({L"BOX", L"0,0,0", L"1,1,1"});
  setShortVar(L"SOLIDHIST", 1);
  setShortVar(L"SHOWHIST", 2);
  run({L"BOX", L"5,0,0", L"6,1,1"});
  std::vector<MadeSolid> made = solids();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_FALSE(made[0].recordHistory);
  EXPECT_FALSE(made[0].showHistory);
  EXPECT_TRUE(made[1].recordHistory);
  EXPECT_TRUE(made[1].showHistory);
  for (const MadeSolid& solid : made)
    EXPECT_EQ(solid.record.className, OdString(L"AcDbShBox"));
}

}  // namespace
