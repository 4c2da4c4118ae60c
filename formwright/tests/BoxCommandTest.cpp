/*
 * Drives BOX through the host's scripted console and checks the solids, messages and registered
 * commands it leaves. A test queues its input with run, which lets the host consume it, then reads
 * model space back with solids or searches the console transcript. Host, console and working
 * database are shared instances, so the fixture starts the host and loads the plug-in before a
 * test and undoes both afterwards. Table tests restart the session for each case, because they
 * expect exactly one solid in model space. The last tests add a saved drawing and refused
 * allocations.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "AllocationFaults.h"
#include "host/CommandStack.h"
#include "host/Console.h"
#include "host/Host.h"
#include "oda/Alloc.h"
#include "oda/Db3dSolid.h"
#include "oda/DbDatabase.h"
#include "oda/DbFace.h"
#include "oda/DbLine.h"

namespace {

// Volume and extents are kept together because extents alone can't tell a full box from a solid
// that merely touches the same corners.
struct Box {
  double volume;
  OdGePoint3d min, max;
};

class BoxCommand : public ::testing::Test {
protected:
  void SetUp() override {
    QvHost::instance().startUp();
    // The console instance is shared between tests, so lines or text left by an earlier one would
    // otherwise reach this one.
    console().clearInputs();
    console().clearTranscript();
    ASSERT_TRUE(QvHost::instance().loadModule(L"formwright.qmx"));
  }
  void TearDown() override {
    QvHost::instance().unloadModule(L"formwright.qmx");
    QvHost::instance().shutDown();
  }

  static QvHostConsole& console() { return QvHostConsole::instance(); }
  // Queues all lines before the host starts reading, so one call can hold several commands. In
  // these scripts an empty line is Enter and ^C is Escape.
  static void run(const std::vector<const wchar_t*>& lines) {
    for (const wchar_t* line : lines)
      console().pushInput(line);
    QvHost::instance().runScript();
  }

  // The solids of model space, oldest first.
  static std::vector<Box> solids() {
    std::vector<Box> found;
    OdDbDatabase* db = oddbHostApplicationServices()->workingDatabase();
    OdDbBlockTableRecord* space = nullptr;
    oddbOpenObjectAs(space, db->getModelSpaceId(), OdDb::kForRead);
    for (const auto& id : space->entityIds()) {
      OdDb3dSolid* solid = nullptr;
      // An entity that doesn't open as a solid is passed over, so the size of the result counts
      // solids and not entities.
      if (oddbOpenObjectAs(solid, id, OdDb::kForRead) != eOk)
        continue;
      Box box{};
      // getMassProp fills all its outputs in one call; the tests use the volume and the extents.
      double moments[3], products[3], principal[3], radii[3];
      OdGePoint3d centroid;
      OdGeVector3d axes[3];
      OdGeExtents3d extents;
      solid->getMassProp(box.volume, centroid, moments, products, principal, axes, radii, extents);
      box.min = extents.minPoint();
      box.max = extents.maxPoint();
      // Every test that reads solids back also checks here that they kept their box primitive. It
      // is an EXPECT because gtest's ASSERT macros can't be used in a function that returns a
      // value.
      EXPECT_EQ(solid->primitiveClassName(), OdString(L"AcDbShBox"));
      solid->close();
      found.push_back(box);
    }
    space->close();
    return found;
  }

  // The expected volume comes from the corners: {1,1,0} and {4,5,6} give 3 * 4 * 6 = 72. Pass the
  // low corner as min, as the corners are compared one to one.
  static void expectBox(const Box& box, OdGePoint3d min, OdGePoint3d max, const std::wstring& label) {
    const double tol = 1e-6;
    OdGeVector3d size = max - min;
    EXPECT_NEAR(box.volume, size.x * size.y * size.z, tol) << std::string(label.begin(), label.end());
    // Indexing from x relies on x, y and z lying one after another in the point.
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR((&box.min.x)[i], (&min.x)[i], tol) << std::string(label.begin(), label.end());
      EXPECT_NEAR((&box.max.x)[i], (&max.x)[i], tol) << std::string(label.begin(), label.end());
    }
  }
};

TEST_F(BoxCommand, EachWayOfInputBuildsOneSolidOfTheAskedSize) {
  struct Case {
    std::vector<const wchar_t*> script;
    OdGePoint3d min, max;
  };
  // The expected corners are already sorted, whichever way the input ran: a height of -4 gives z
  // from -4 to 0. With a centre the input counts to both sides: centre 5,5,5 and corner 7,8,9 lie
  // 2,3,4 apart, so the box runs from 3,2,1 to 7,8,9.
  const std::vector<Case> cases = {
      {{L"BOX", L"0,0,0", L"10,20,30"}, {0, 0, 0}, {10, 20, 30}},
      {{L"BOX", L"1,1,0", L"4,5,0", L"6"}, {1, 1, 0}, {4, 5, 6}},
      {{L"BOX", L"0,0,0", L"2,3,0", L"2,3,5"}, {0, 0, 0}, {2, 3, 5}},
      {{L"BOX", L"0,0,0", L"2,3,0", L"-4"}, {0, 0, -4}, {2, 3, 0}},
      {{L"BOX", L"0,0,0", L"-2,-3,0", L"1"}, {-2, -3, 0}, {0, 0, 1}},
      {{L"BOX", L"0,0,0", L"C", L"5"}, {0, 0, 0}, {5, 5, 5}},
      {{L"BOX", L"0,0,0", L"L", L"10", L"4", L"3"}, {0, 0, 0}, {10, 4, 3}},
      {{L"BOX", L"0,0,0", L"2,3,0", L"2P", L"0,0,0", L"0,0,7"}, {0, 0, 0}, {2, 3, 7}},
      {{L"BOX", L"C", L"5,5,5", L"7,8,9"}, {3, 2, 1}, {7, 8, 9}},
      {{L"BOX", L"_C", L"0,0,0", L"C", L"4"}, {-2, -2, -2}, {2, 2, 2}},
      {{L"BOX", L"C", L"0,0,0", L"L", L"10", L"4", L"6"}, {-5, -2, -3}, {5, 2, 3}},
  };
  for (const Case& c : cases) {
    // A new session empties model space, which the check for one solid depends on.
    SetUp();
    std::wstring label;
    for (const wchar_t* line : c.script)
      label += std::wstring(line) + L" | ";
    run(c.script);
    std::vector<Box> made = solids();
    ASSERT_EQ(made.size(), 1u) << std::string(label.begin(), label.end());
    expectBox(made[0], c.min, c.max, label);
    TearDown();
  }
}

// The runs stop at the second corner, at the height, at the width and between the two points of
// 2P. They share one session, so a solid left by any of them fails the check at the end.
TEST_F(BoxCommand, EscapeOrAnUnfinishedInputLeavesNothingBehind) {
  run({L"BOX", L"0,0,0", L"^C"});
  run({L"BOX", L"0,0,0", L"1,1,0", L"^C"});
  run({L"BOX", L"0,0,0", L"L", L"10", L"^C"});
  // No Escape here: the script simply ends while the second point is still wanted.
  run({L"BOX", L"0,0,0", L"2,3,0", L"2P", L"0,0,0"});
  EXPECT_TRUE(solids().empty());
  // The cancelled command still gives its name to the undo record.
  EXPECT_EQ(oddbHostApplicationServices()->workingDatabase()->undoRecordName(), OdString(L"BOX"));
}

TEST_F(BoxCommand, TooSmallSizesAreRefusedWithTheirMessagesAndAskedAgain) {
  // Corner 0,5,0 has no length and 3,0,0 no width, so 3,4,0 is taken; height 0 is refused and 2
  // taken. In the second BOX the repeated 0,0,0 gives 2P no distance, and 0,0,1 then makes the
  // height 1.
  run({L"BOX", L"0,0,0", L"0,5,0", L"3,0,0", L"3,4,0", L"0", L"2", L"BOX", L"0,0,0", L"1,1,0", L"2P", L"0,0,0",
       L"0,0,0", L"0,0,1"});
  const std::wstring& transcript = console().transcript();
  EXPECT_NE(transcript.find(L"\n不允许零长度的长方体。"), std::wstring::npos);
  EXPECT_NE(transcript.find(L"\n不允许零宽度的长方体。"), std::wstring::npos);
  size_t nonzero = transcript.find(L"\n值必须非零。");
  ASSERT_NE(nonzero, std::wstring::npos);
  // The message must appear twice, once for the typed 0 and once for the equal points, so the
  // search goes on just past the first hit.
  EXPECT_NE(transcript.find(L"\n值必须非零。", nonzero + 1), std::wstring::npos);
  std::vector<Box> made = solids();
  ASSERT_EQ(made.size(), 2u);
  expectBox(made[0], {0, 0, 0}, {3, 4, 2}, L"zero height");
  expectBox(made[1], {0, 0, 0}, {1, 1, 1}, L"same two points");
}

TEST_F(BoxCommand, RememberedSizesAreOfferedInTheNextRun) {
  run({L"BOX", L"0,0,0", L"L", L"10", L"-4", L"3"});
  // Without this the searches below could match prompts of the first run.
  console().clearTranscript();
  run({L"BOX", L"20,0,0", L"L", L"", L"", L""});
  EXPECT_NE(console().transcript().find(L"\n指定长度 <10.0000>: "), std::wstring::npos);
  // The width was typed as -4 but is remembered as 4, so the second box goes up in y from 0 to 4
  // although the first went down.
  EXPECT_NE(console().transcript().find(L"\n指定宽度 <4.0000>: "), std::wstring::npos);
  EXPECT_NE(console().transcript().find(L"\n指定高度或 [两点(2P)] <3.0000>: "), std::wstring::npos);
  std::vector<Box> made = solids();
  ASSERT_EQ(made.size(), 2u);
  expectBox(made[0], {0, -4, 0}, {10, 0, 3}, L"first");
  expectBox(made[1], {20, 0, 0}, {30, 4, 3}, L"remembered");
}

TEST_F(BoxCommand, CentreBoxFromACornerRemembersTheHeightAboveTheCentre) {
  // The corner lies 4 above the centre, so 4 is remembered and not the full height of 8. Enter in
  // the second BOX then puts the top at z = 4.
  run({L"BOX", L"C", L"5,5,5", L"7,8,9", L"BOX", L"0,0,0", L"1,1,0", L""});
  std::vector<Box> made = solids();
  ASSERT_EQ(made.size(), 2u);
  expectBox(made[1], {0, 0, 0}, {1, 1, 4}, L"remembered half height");
}

TEST_F(BoxCommand, EnterIsRefusedWhileNothingIsRemembered) {
  run({L"BOX", L"0,0,0", L"1,1,0", L"", L"2"});
  // Prompt and refusal are searched as one text, which also shows that the prompt offers no value
  // in angle brackets.
  EXPECT_NE(console().transcript().find(L"\n指定高度或 [两点(2P)]: \nInvalid input."), std::wstring::npos);
  ASSERT_EQ(solids().size(), 1u);
}

TEST_F(BoxCommand, UnloadTakesOnlyTheModulesOwnCommandsAway) {
  const QvEdCommand* box = odedRegCmds()->lookupGlobalCmd(L"BOX");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->group, OdString(L"QVAD_COMMAND_GROUP"));
  EXPECT_EQ(box->localName, OdString(L"BOX"));  // the keyword module has no text 63000
  // The peer registered before the plug-in and after it.
  for (bool peerFirst : {true, false}) {
    // The plug-in is loaded at the top of each pass, by SetUp or by the pass before, and has to go
    // first so that the load order can be chosen.
    QvHost::instance().unloadModule(L"formwright.qmx");
    const wchar_t* order[2] = {L"peermodule.qmx", L"formwright.qmx"};
    if (!peerFirst)
      std::swap(order[0], order[1]);
    for (const wchar_t* module : order)
      ASSERT_TRUE(QvHost::instance().loadModule(module));
    ASSERT_TRUE(QvHost::instance().unloadModule(L"formwright.qmx"));
    EXPECT_EQ(odedRegCmds()->lookupGlobalCmd(L"BOX"), nullptr);
    console().clearTranscript();
    // PEER must still run once the plug-in is gone, whichever of the two was loaded first.
    run({L"PEER"});
    EXPECT_NE(console().transcript().find(L"\nPeer command ran."), std::wstring::npos) << peerFirst;
    ASSERT_TRUE(QvHost::instance().unloadModule(L"peermodule.qmx"));
    EXPECT_EQ(odedRegCmds()->lookupGlobalCmd(L"PEER"), nullptr);
    // Restores the state that the next pass and TearDown start from.
    ASSERT_TRUE(QvHost::instance().loadModule(L"formwright.qmx"));
  }
}

}  // namespace

namespace {

TEST_F(BoxCommand, SavedDrawingHoldsTheBox) {
  // mkstemp writes the chosen name over the X's, so this must be a writable array.
  char path[] = "/tmp/qv-box-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  // The - 1 leaves out the terminating null, which would otherwise become part of the name.
  std::wstring drawing(path, path + sizeof path - 1);
  run({L"BOX", L"0,0,0", L"3,4,5", L"SAVE", drawing.c_str()});
  EXPECT_NE(console().transcript().find(L"\nSaved " + drawing + L"."), std::wstring::npos);

  // Reading into a second database makes the checks below depend on the file and not on the open
  // drawing.
  OdDbDatabase copy;
  ASSERT_EQ(copy.readDwgFile(drawing.c_str()), eOk);
  OdDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(space, copy.getModelSpaceId(), OdDb::kForRead), eOk);
  ASSERT_EQ(space->entityIds().size(), 1u);
  OdDb3dSolid* solid = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(solid, space->entityIds()[0], OdDb::kForRead), eOk);
  OdGeExtents3d extents;
  solid->getGeomExtents(extents);
  EXPECT_NEAR(extents.maxPoint().z, 5.0, 1e-6);
  solid->close();
  space->close();
  unlink(path);
}

}  // namespace

namespace {

// Out of memory for the face, the solid or the line of its preview, BOX
// ends with its failure status; nothing escapes into the host, and the next
// BOX works.
TEST_F(BoxCommand, OutOfMemoryEndsTheCommandQuietly) {
  struct Case {
    // The object to refuse is picked by its size alone, so the script must reach an allocation of
    // exactly this size.
    size_t size;
    std::vector<const wchar_t*> script;
  } cases[] = {
      {sizeof(OdDbFace), {L"BOX", L"0,0,0", L"1,1,1"}},
      {sizeof(OdDb3dSolid), {L"BOX", L"0,0,0", L"1,1,1"}},
      {sizeof(OdDbLine), {L"BOX", L"0,0,0", L"L", L"1", L"1", L"1"}},
  };
  for (const Case& c : cases) {
    refuseAllocationOfSize(c.size);
    EXPECT_NO_THROW(run(c.script)) << c.size;
    // A refusal still pending means the script never allocated that object, and the case would
    // have proved nothing.
    EXPECT_FALSE(allocationRefusalPending()) << "no allocation of " << c.size << " bytes was refused";
    // Disarmed before solids and the next case allocate anything themselves.
    refuseAllocationOfSize(0);
    EXPECT_TRUE(solids().empty()) << c.size;
  }
  run({L"BOX", L"0,0,0", L"1,1,1"});
  EXPECT_EQ(solids().size(), 1u);
}

}  // namespace
