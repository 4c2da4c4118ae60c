// The rules the primitive commands share: refusals and their messages,
// cancels that leave nothing behind, system variables put back, tangent
// circles, values remembered across commands, the height sign rules and
// the history record in the saved drawing.
#include <unistd.h>

#include <cmath>
#include <cwchar>
#include <map>

#include "CommandFixture.h"
#include "core/RememberedKeys.h"
#include "host/CommandStack.h"
#include "oda/DbCircle.h"
#include "sharedkit/GlobalVarManager.h"

namespace {

// Helpers for the tests below. They keep no state of their own; the drawing and the remembered
// values carry over from one run to the next within a test.
class PrimitiveRules : public CommandFixture {
protected:
  // Every remembered value, by key.
  static std::map<std::wstring, double> remembered() {
    std::map<std::wstring, double> values;
    QvGlobalVarManager* store = QvGlobalVarManager::instance();
    for (const wchar_t* key :
         {g_KeyDefaultObjectLengthApp, g_KeyDefaultObjectWidthApp, g_KeyDefaultObjectHeightApp, keyDefaultObjectRad,
          keyDefaultObjectTopRad, keyDefaultEllipseRadius, keyDefaultSphereRadius, KeyDefaultObjectMajorRadiusDoc,
          KeyDefaultObjectMinorRadiusDoc}) {
      // A key for which get leaves its argument alone shows as -12345, so storing it for the first
      // time also makes two snapshots differ.
      double value = -12345;
      store->get(key, value);
      values[key] = value;
    }
    // PYRAMID stores the default side count when none is remembered, so
    // that key is left out.
    short circumscribed = -123;
    store->get(key_Pyramid_isDefaultCircumscribed, circumscribed);
    values[key_Pyramid_isDefaultCircumscribed] = circumscribed;
    return values;
  }

  // "#HANDLE@x,y" picking the entity at that point.
  static std::wstring pick(const OdDbObjectId& id, const wchar_t* at) {
    // Room for the #, up to 16 hex digits, the @, a point of up to 45 characters and the closing
    // null.
    wchar_t text[64];
    swprintf(text, 64, L"#%llX@%ls", static_cast<unsigned long long>(id.getHandle()), at);
    return text;
  }

  // Returns the ids of everything in model space, so the indexes match the list passed in only
  // when model space was empty before.
  static std::vector<OdDbObjectId> drawCircles(const std::vector<std::vector<const wchar_t*>>& circles) {
    for (const auto& circle : circles)
      run({L"CIRCLE", circle[0], circle[1]});
    OdDbBlockTableRecord* space = nullptr;
    oddbOpenObjectAs(space, oddbHostApplicationServices()->workingDatabase()->getModelSpaceId(), OdDb::kForRead);
    std::vector<OdDbObjectId> ids = space->entityIds();
    space->close();
    return ids;
  }
};

// Each script puts a refused answer in front of a good one and then finishes the command. WEDGE
// gets 0,2,0 as its other corner, which has no length along X, and then takes 4,2,3. Had the
// refusal ended the command, the one valid solid would be missing.
TEST_F(PrimitiveRules, RefusalsPrintTheirMessagesAndAskAgain) {
  struct Case {
    std::vector<const wchar_t*> script;
    const wchar_t* message;
  };
  // Many refused values are near zero rather than zero and so test the tolerances: a torus tube of
  // 0.000005 is turned down, and SPHERE 2P treats points 0.05 apart as coinciding. In the 3P rows
  // the first three points lie on one line, and replacing the third is enough to go on. The texts
  // differ in spacing and line ends from command to command, and the match depends on that.
  const std::vector<Case> cases = {
      {{L"WEDGE", L"0,0,0", L"0,2,0", L"4,2,3"}, L"\n不允许零长度的楔体。"},
      {{L"WEDGE", L"0,0,0", L"4,0,0", L"4,2,3"}, L"\n不允许零宽度的 楔体。"},
      {{L"WEDGE", L"0,0,0", L"4,2,0", L"0", L"3"}, L"\n值必须非零。"},
      {{L"SPHERE", L"0,0,0", L"0.0000001", L"2"}, L"\n必须为非零正值。"},
      {{L"SPHERE", L"2P", L"0,0,0", L"0.05,0,0", L"4,0,0"}, L"\n点不能重合。*无效*"},
      {{L"SPHERE", L"3P", L"0,0,0", L"1,0,0", L"3,0,0", L"0,1,0"}, L"\n点不能共线。*无效*"},
      {{L"DISH", L"0,0,0", L"-1", L"5"}, L"\n值必须为 非零。"},
      {{L"CONE", L"0,0,0", L"0.000001", L"2", L"5"}, L"\n半径必须为正且非零"},
      {{L"CONE", L"0,0,0", L"2", L"0.0000001", L"5"}, L"\n值必须为 非零。"},
      {{L"CONE", L"0,0,0", L"2", L"T", L"0.0000005", L"1", L"3"}, L"*无效*"},
      {{L"CONE", L"2P", L"0,0,0", L"0,0,0", L"4,0,0", L"2"}, L"\n点不能重合。*无效*"},
      {{L"CONE", L"3P", L"0,0,0", L"1,0,0", L"3,0,0", L"0,1,0", L"2"}, L"\n点不能共线。*无效* "},
      {{L"CYLINDER", L"E", L"C", L"0,0,0", L"3", L"0,0,0", L"0,1,0", L"2"}, L"\n椭圆轴长必须为正且非零"},
      {{L"TORUS", L"0,0,0", L"-5", L"3", L"6"}, L"\n如果圆环体半径为 -5.0000，则圆管半径必须大于 5.0000。"},
      {{L"TORUS", L"0,0,0", L"5", L"0.000005", L"1"}, L"\n必须为非零正值。"},
      {{L"TORUS", L"0,0,0", L"0.0000001", L"5", L"1"}, L"\n值必须非零。"},
      {{L"TORUS", L"2P", L"0,0,0", L"0,0,0", L"10,0,0", L"1"}, L"\n点不能重合。*无效*\n"},
      {{L"TORUS", L"3P", L"0,0,0", L"1,0,0", L"3,0,0", L"0,1,0", L"1"}, L"\n点不能共线。*无效*\n"},
      {{L"PYRAMID", L"S", L"33", L"2", L"6", L"0,0,0", L"1", L"2"}, L"\n需要 3 和 32 之间的整数.\n"},
      {{L"PYRAMID", L"0,0,0", L"0.0000001", L"2", L"3"}, L"\n必须为非零正值。"},
      {{L"PYRAMID", L"0,0,0", L"2", L"0.0000001", L"3"}, L"\n值必须为非零。\n"},
      {{L"PYRAMID", L"0,0,0", L"2", L"T", L"0.0000005", L"1", L"3"}, L"\n*Invalid*"},
  };
  for (const Case& c : cases) {
    // GoogleTest has already called SetUp for this test and calls TearDown after it, so the
    // fixture has to bear the extra pair. The pair gives each row a fresh start, hence one solid
    // every time.
    SetUp();
    run(c.script);
    EXPECT_TRUE(printed(c.message)) << label(c.script);
    std::vector<MadeSolid> made = solids();
    ASSERT_EQ(made.size(), 1u) << label(c.script);
    EXPECT_TRUE(made[0].valid) << label(c.script);
    TearDown();
  }
}

// The box comes first so that there are remembered values to spoil and one solid to count. A WEDGE
// cancelled after length 5, for example, must leave the box's length of 10. The scripts share one
// drawing, so a leftover also fails the scripts after it.
TEST_F(PrimitiveRules, CancelLeavesNothingRemembersNothingAndPutsTheVariablesBack) {
  run({L"BOX", L"0,0,0", L"L", L"10", L"4", L"3"});
  const std::map<std::wstring, double> before = remembered();
  setShortVar(L"ORTHOMODE", 1);
  setShortVar(L"AUTOSNAP", 63);
  setShortVar(L"OSMODE", 4133);
  setShortVar(L"DIMZIN", 8);
  // ELEVATION is a real and goes through a result buffer. 2.5 has an exact binary form, so the
  // check below can use plain equality.
  resbuf elevation{};
  elevation.restype = RTREAL;
  elevation.resval.rreal = 2.5;
  qvedSetVar(L"ELEVATION", &elevation);
  const std::vector<std::vector<const wchar_t*>> cancels = {
      {L"WEDGE", L"0,0,0", L"4,2,0", L"^C"},       {L"WEDGE", L"0,0,0", L"L", L"5", L"^C"},
      {L"WEDGE", L"0,0,0", L"4,2,0", L"2P", L"^C"}, {L"SPHERE", L"0,0,0", L"^C"},
      {L"SPHERE", L"3P", L"0,0,0", L"1,0,0", L"^C"}, {L"DISH", L"0,0,0", L"^C"},
      {L"CONE", L"0,0,0", L"2", L"^C"},             {L"CONE", L"3P", L"0,0,0", L"1,0,0", L"^C"},
      {L"CONE", L"0,0,0", L"2", L"T", L"^C"},        {L"CYLINDER", L"E", L"0,0,0", L"2,0,0", L"^C"},
      {L"CONE", L"T", L"^C"},                        {L"TORUS", L"0,0,0", L"5", L"^C"},
      {L"TORUS", L"T", L"^C"},                       {L"PYRAMID", L"0,0,0", L"2", L"^C"},
      {L"PYRAMID", L"0,0,0", L"2", L"2P", L"0,0,0", L"^C"},
  };
  for (const auto& script : cancels) {
    run(script);
    EXPECT_EQ(solids().size(), 1u) << label(script);
    EXPECT_EQ(remembered(), before) << label(script);
    EXPECT_EQ(shortVar(L"ORTHOMODE"), 1) << label(script);
    EXPECT_EQ(shortVar(L"AUTOSNAP"), 63) << label(script);
    EXPECT_EQ(shortVar(L"OSMODE"), 4133) << label(script);
    EXPECT_EQ(shortVar(L"DIMZIN"), 8) << label(script);
    resbuf rb{};
    qvedGetVar(L"ELEVATION", &rb);
    EXPECT_EQ(rb.resval.rreal, 2.5) << label(script);
  }
}

TEST_F(PrimitiveRules, TangentRadiusSolidsSitBetweenTwoCircles) {
  std::vector<OdDbObjectId> circles = drawCircles({{L"0,0", L"1"}, {L"5,0", L"1"}, {L"20,0", L"1"}});
  std::wstring a = pick(circles[0], L"0,1"), b = pick(circles[1], L"5,1"), far = pick(circles[2], L"20,1");
  // A circle of radius 2 touching both unit circles from outside has its centre 1 + 2 = 3 from
  // each of theirs. Halfway between them x is 2.5, so y is sqrt(9 - 6.25), about 1.658, on the
  // side of the picks.
  const double y = std::sqrt(9 - 6.25);
  run({L"SPHERE", L"T", a.c_str(), b.c_str(), L"2"});
  run({L"CYLINDER", L"T", a.c_str(), b.c_str(), L"2", L"3"});
  run({L"TORUS", L"T", a.c_str(), b.c_str(), L"2", L"0.5"});
  std::vector<MadeSolid> made = solids();
  ASSERT_EQ(made.size(), 3u);
  expectSolid(made[0], 32 * M_PI / 3, {0.5, y - 2, -2}, {4.5, y + 2, 2}, "ttr sphere");
  expectSolid(made[1], 12 * M_PI, {0.5, y - 2, 0}, {4.5, y + 2, 3}, "ttr cylinder");
  expectSolid(made[2], -1, {0, y - 2.5, -0.5}, {5, y + 2.5, 0.5}, "ttr torus");

  console().clearTranscript();
  // The gap to the far circle is 18, more than a circle of diameter 2 can bridge. Each command
  // words this differently, and none adds a solid to the 3 counted below.
  run({L"SPHERE", L"T", a.c_str(), far.c_str(), L"1"});
  EXPECT_TRUE(printed(L"\n球体不存在。"));
  run({L"CONE", L"T", a.c_str(), far.c_str(), L"1"});
  EXPECT_TRUE(printed(L"\n圆不存在。"));
  run({L"TORUS", L"T", a.c_str(), far.c_str(), L"1"});
  EXPECT_TRUE(printed(L"\n圆环体不存在"));
  // A point with no object under it is no tangent pick.
  run({L"SPHERE", L"T", L"3,3", L"^C"});
  EXPECT_TRUE(printed(L"*需要“切点”对象捕捉并且选择圆、圆弧或直线。"));
  EXPECT_EQ(solids().size(), 3u);
  EXPECT_EQ(shortVar(L"OSMODE"), 4133);
}

// An empty answer takes the remembered value, so the order of the runs matters. The box stores 10,
// 4 and 3, and the wedge takes them all: 10 x 4 x 3 / 2 = 60. The cone types radius 1 and takes
// height 3; the cylinder and the pyramid take both.
TEST_F(PrimitiveRules, RememberedValuesAreSharedAcrossCommands) {
  run({L"BOX", L"0,0,0", L"L", L"10", L"4", L"3"});
  run({L"WEDGE", L"20,0,0", L"L", L"", L"", L""});
  run({L"CONE", L"40,0,0", L"1", L""});
  run({L"CYLINDER", L"50,0,0", L"", L""});
  run({L"PYRAMID", L"60,0,0", L"", L""});
  run({L"TORUS", L"80,0,0", L"5", L"1", L"TORUS", L"100,0,0", L"", L""});
  run({L"SPHERE", L"120,0,0", L"2", L"SPHERE", L"130,0,0", L""});
  std::vector<MadeSolid> made = solids();
  ASSERT_EQ(made.size(), 9u);
  expectSolid(made[1], 60, {20, 0, 0}, {30, 4, 3}, "remembered wedge");
  expectSolid(made[2], M_PI, {39, -1, 0}, {41, 1, 3}, "remembered height");
  expectSolid(made[3], 3 * M_PI, {49, -1, 0}, {51, 1, 3}, "remembered radius and height");
  // The remembered radius 1 reaches a corner of the square base, not a side. Half a side is then
  // sqrt(0.5), the base area 2 and the volume 2 x 3 / 3 = 2.
  const double half = std::sqrt(0.5);
  expectSolid(made[4], 2, {60 - half, -half, 0}, {60 + half, half, 3}, "remembered outer radius");
  expectSolid(made[6], 10 * M_PI * M_PI, {94, -6, -1}, {106, 6, 1}, "remembered torus");
  expectSolid(made[8], 32 * M_PI / 3, {128, -2, -2}, {132, 2, 2}, "remembered sphere");
  EXPECT_TRUE(printed(L"\n指定半径或 [直径(D)] <2>: "));

  // A remembered tube meets the rule of a typed one.
  console().clearTranscript();
  // The first torus stores a tube of 3. The empty answer offers that 3 against a radius of -5, is
  // refused, and 6 is typed instead. The lemon has half width 6 - 5 = 1 and half height sqrt(36 -
  // 25).
  run({L"TORUS", L"0,0,0", L"5", L"3", L"TORUS", L"20,0,0", L"-5", L"", L"6"});
  EXPECT_TRUE(printed(L"\n如果圆环体半径为 -5.0000，则圆管半径必须大于 5.0000。"));
  made = solids();
  ASSERT_EQ(made.size(), 11u);
  expectSolid(made[10], -1, {19, -1, -std::sqrt(11.0)}, {21, 1, std::sqrt(11.0)}, "lemon after the rule");
}

// With DYNMODE 3, which the first run expects from the fixture, a typed height of -3 goes up as 3.
// With DYNMODE 0, or from LISP, the sign holds and the pyramid goes down.
TEST_F(PrimitiveRules, TypedHeightsFollowDynamicInputButNotLisp) {
  run({L"PYRAMID", L"0,0,0", L"2", L"-3"});
  setShortVar(L"DYNMODE", 0);
  run({L"PYRAMID", L"10,0,0", L"2", L"-3"});
  // Back to 3, so that the LISP route alone accounts for the different result.
  setShortVar(L"DYNMODE", 3);
  run({L"(command \"PYRAMID\" \"20,0,0\" \"2\" \"-3\")"});
  // A negative cube edge from the centre is doubled without dynamic input
  // or from LISP.
  run({L"WEDGE", L"C", L"40,0,0", L"C", L"-2"});
  setShortVar(L"DYNMODE", 1);
  run({L"WEDGE", L"C", L"50,0,0", L"C", L"-2"});
  setShortVar(L"DYNMODE", 3);
  run({L"(command \"WEDGE\" \"C\" \"60,0,0\" \"C\" \"-2\")"});
  std::vector<MadeSolid> made = solids();
  ASSERT_EQ(made.size(), 6u);
  expectSolid(made[0], 16, {-2, -2, 0}, {2, 2, 3}, "DYNMODE 3");
  expectSolid(made[1], 16, {8, -2, -3}, {12, 2, 0}, "DYNMODE 0");
  expectSolid(made[2], 16, {18, -2, -3}, {22, 2, 0}, "LISP");
  // An edge of 2 about the centre spans -1 to 1 and gives half of 8. Doubled to 4 it spans -2 to 2
  // and gives half of 64.
  expectSolid(made[3], 4, {39, -1, -1}, {41, 1, 1}, "cube edge as typed");
  expectSolid(made[4], 32, {48, -2, -2}, {52, 2, 2}, "cube edge doubled");
  expectSolid(made[5], 32, {58, -2, -2}, {62, 2, 2}, "cube edge doubled from LISP");
}

TEST_F(PrimitiveRules, RecordsComeBackFromTheSavedDrawing) {
  // mkstemp writes the unique name over the X characters, so this has to be a writable array. SAVE
  // needs just the name, so the descriptor is closed at once.
  char path[] = "/tmp/qv-primitives-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  std::wstring drawing(path, path + sizeof path - 1);
  run({L"WEDGE", L"0,0,0", L"4,2,3", L"CONE", L"10,0,0", L"2", L"T", L"1", L"3", L"TORUS", L"20,0,0", L"5", L"1",
       L"PYRAMID", L"40,0,0", L"2", L"3", L"SPHERE", L"50,0,0", L"1", L"SAVE", drawing.c_str()});
  std::vector<MadeSolid> made = solids();
  ASSERT_EQ(made.size(), 5u);
  // The file is read into the same working database, so the solids to compare with are collected
  // before this.
  ASSERT_EQ(oddbHostApplicationServices()->workingDatabase()->readDwgFile(drawing.c_str()), eOk);
  std::vector<MadeSolid> read = solids();
  ASSERT_EQ(read.size(), 5u);
  for (size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(read[i].record.className, made[i].record.className);
    EXPECT_EQ(read[i].record.count, made[i].record.count);
    // Solids are paired by position, so their order must survive too. The numbers must match
    // exactly, without a tolerance.
    for (int n = 0; n < made[i].record.count; ++n)
      EXPECT_EQ(read[i].record.numbers[n], made[i].record.numbers[n]);
    EXPECT_TRUE(read[i].record.placement.isEqualTo(made[i].record.placement));
  }
  unlink(path);
}

// The global and local names differ for Polysolid, whose local name is in capitals.
TEST_F(PrimitiveRules, EveryCommandIsRegisteredInTheModellingGroup) {
  struct Row {
    const wchar_t* global;
    const wchar_t* local;
  };
  for (const Row& row : {Row{L"BOX", L"BOX"}, Row{L"Wedge", L"Wedge"}, Row{L"Cone", L"Cone"},
                         Row{L"Cylinder", L"Cylinder"}, Row{L"PYRAMID", L"PYRAMID"}, Row{L"Torus", L"Torus"},
                         Row{L"Sphere", L"Sphere"}, Row{L"Dish", L"Dish"}, Row{L"Dome", L"Dome"},
                         Row{L"Polysolid", L"POLYSOLID"}, Row{L"HELIX", L"HELIX"}}) {
    const QvEdCommand* command = odedRegCmds()->lookupGlobalCmd(row.global);
    ASSERT_NE(command, nullptr) << std::wstring(row.global).size();
    EXPECT_EQ(command->group, OdString(L"QVAD_COMMAND_GROUP"));
    EXPECT_EQ(command->localName, OdString(row.local));
  }
}

}  // namespace
