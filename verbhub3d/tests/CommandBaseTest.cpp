/*
 * Tests what RxCommand offers a command while it runs: names for registration, saved system
 * variables, undo marks, the point monitor, posting entities, number formatting and picking.
 * NamedCmd stands in for a real command and its methods are called directly, without the manager.
 * The tests run in a live host session, so effects are checked in the drawing, the variables and
 * the transcript. Input has to be queued before the call that reads it.
 */
#include <cwchar>
#include <string>

#include "Fixture.h"
#include "host/EdInput.h"
#include "oda/DbLine.h"
#include "verbhub3d/RxCommand.h"
#include "verbhub3d/SubLayerCommon.h"

namespace {

class NamedCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  explicit NamedCmd(const wchar_t* name = L"NamedCmd") : m_name(name) {}
  const wchar_t* cmdClassName() const override { return m_name; }
  int execute() override { return RTNORM; }

private:
  // Borrowed, not copied, so the string must outlive the command. The tests pass literals.
  const wchar_t* m_name;
};
RXCOMMAND_DEFINE_DESC(NamedCmd)

using CommandBase = HostSession;

TEST_F(CommandBase, RegistrationNameCutsATrailingCmdFromLongerNames) {
  struct Case {
    const wchar_t* className;
    const wchar_t* expected;
  };
  // Blanks around the name are dropped, then a final Cmd in any case. Cmd alone stays, since
  // cutting it would leave nothing, and CHAMFEREDGE has no such ending.
  for (const Case& c : {Case{L"MirrorCMD", L"Mirror"}, Case{L"Cmd", L"Cmd"}, Case{L"  BoxCmd  ", L"Box"},
                        Case{L"3dFaceCmd", L"3dFace"}, Case{L"CHAMFEREDGE", L"CHAMFEREDGE"}}) {
    NamedCmd command(c.className);
    EXPECT_EQ(command.regGlobalName(), OdString(c.expected)) << c.className;
    EXPECT_EQ(command.regLocalName(), OdString(c.expected)) << c.className;
  }
}

TEST_F(CommandBase, DescriptorChainReachesTheBase) {
  NamedCmd command;
  EXPECT_TRUE(command.IsKindOf(RxCommand::CmdDesc()));
  EXPECT_TRUE(command.IsKindOf(NamedCmd::CmdDesc()));
  EXPECT_EQ(std::wstring(command.GetDesc()->className), L"NamedCmd");
  EXPECT_EQ(command.groupName(), OdString(L"QVAD_COMMAND_GROUP"));
}

TEST_F(CommandBase, VariablePushedTwiceEndsAtItsOldestValue) {
  setShortVar(L"ORTHOMODE", 0);
  {
    NamedCmd command;
    command.pushSysVar(L"ORTHOMODE", RTSHORT);
    command.setVar(L"ORTHOMODE", 1, true);
    // This second push sees 1, the value just set. Ending at 0 shows that the oldest saved value
    // wins.
    command.pushSysVar(L"ORTHOMODE", RTSHORT);
    command.setVar(L"ORTHOMODE", 1, true);
    // Pushing an unknown variable must not upset the restoring of the others when the block ends.
    command.pushSysVar(L"NOSUCHVAR", RTSHORT);
  }
  EXPECT_EQ(shortVar(L"ORTHOMODE"), 0);
}

TEST_F(CommandBase, VariableAccessRefusesEmptyNamesAndAFalseCheck) {
  NamedCmd command;
  // The refused reads must leave this 7 alone.
  short value = 7;
  EXPECT_EQ(command.getVar(L"", value, true), RTERROR);
  EXPECT_EQ(command.getVar(L"ORTHOMODE", value, false), RTERROR);
  EXPECT_EQ(command.setVar(nullptr, 1, true), RTERROR);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(command.getVar(L"ORTHOMODE", value, true), RTNORM);
}

TEST_F(CommandBase, UndoBackStepsBackToTheMarkOnceThenSaysAllIsUndone) {
  NamedCmd command(L"LineCmd");
  command.setUndoBegin(nullptr);
  EXPECT_EQ(database()->undoRecordName(), OdString(L"LINE"));
  EXPECT_TRUE(database()->isUndoBlockStarted());
  command.setUndoMark();
  // The count is the host's, not the marks this object set.
  EXPECT_EQ(command.numUndoMarks(), 0);
  setShortVar(L"UNDOMARKS", 3);
  EXPECT_EQ(command.numUndoMarks(), 3);
  OdDbEntity* line = new OdDbLine;
  command.postToDb(line, nullptr, nullptr, true);
  EXPECT_EQ(liveEntities(), 1);

  // The first call goes back to the mark set before the line was posted, which removes the line.
  // The second finds nothing left to undo and says so.
  command.undoBack();
  EXPECT_EQ(liveEntities(), 0);
  command.undoBack();
  EXPECT_NE(console().transcript().find(L"\n命令已全部放弃。"), std::wstring::npos);
  command.setUndoEnd();
  EXPECT_FALSE(database()->isUndoBlockStarted());
}

TEST_F(CommandBase, MonitoredPointIsKeptOnlyWhileTheMonitorIsActive) {
  NamedCmd command;
  OdGePoint3d point(9, 9, 9);
  EXPECT_FALSE(command.lastPoint(point));
  command.activeIPM();
  // Two points are queued: the first is read with the monitor active, the second after it is
  // switched off. 4,5,6 must therefore not replace 1,2,3.
  inputs({L"1,2,3", L"4,5,6"});
  qv_point p;
  qvedGetPoint(nullptr, L"\nPoint: ", p);
  ASSERT_TRUE(command.lastPoint(point));
  EXPECT_TRUE(point.isEqualTo(OdGePoint3d(1, 2, 3)));
  command.deActiveIPM();
  qvedGetPoint(nullptr, L"\nPoint: ", p);
  command.lastPoint(point);
  EXPECT_TRUE(point.isEqualTo(OdGePoint3d(1, 2, 3)));
}

TEST_F(CommandBase, PostingAResidentEntityOnlyReturnsItsId) {
  NamedCmd command;
  OdDbEntity* line = new OdDbLine;
  // Without close the line stays open and the pointer valid, ready to be posted a second time.
  OdDbObjectId id = command.postToDb(line, nullptr, nullptr, false);
  ASSERT_FALSE(id.isNull());
  ASSERT_NE(line, nullptr);
  // The line already lives in the database, so nothing is added: the same id comes back, and close
  // merely closes the line and clears the pointer.
  EXPECT_EQ(command.postToDb(line, nullptr, nullptr, true), id);
  EXPECT_EQ(line, nullptr);
  EXPECT_EQ(liveEntities(), 1);
}

// A failed post with close set deletes the entity (the leak check sees one
// that is left behind) and clears the pointer; without close the caller
// keeps it.
TEST_F(CommandBase, FailedPostDisposesOfTheEntityOnlyWhenAskedToClose) {
  struct Case {
    const wchar_t* label;
    const wchar_t* block;
    bool spaceHeldOpen;
  };
  for (const Case& c : {Case{L"missing block", L"NOSUCHBLOCK", false},
                        Case{L"space open elsewhere", nullptr, true}}) {
    // Narrows the label character by character, which works because the labels are plain ASCII.
    SCOPED_TRACE(std::string(c.label, c.label + wcslen(c.label)));
    OdDbBlockTableRecord* space = nullptr;
    if (c.spaceHeldOpen) {
      ASSERT_EQ(oddbOpenObjectAs(space, database()->getModelSpaceId(), OdDb::kForWrite), eOk);
    }
    NamedCmd command;
    OdDbEntity* kept = new OdDbLine;
    EXPECT_TRUE(command.postToDb(kept, c.block, nullptr, false).isNull());
    ASSERT_NE(kept, nullptr);
    delete kept;
    OdDbEntity* line = new OdDbLine;
    EXPECT_TRUE(command.postToDb(line, c.block, nullptr, true).isNull());
    EXPECT_EQ(line, nullptr);
    // Has to be closed before liveEntities, which opens the same model space for read.
    if (space)
      space->close();
    EXPECT_EQ(liveEntities(), 0);
  }
}

TEST_F(CommandBase, LargeValuesAreFormattedScientificAndDimzinIsKept) {
  NamedCmd command;
  short dimzin = shortVar(L"DIMZIN");
  // 12345 is beyond the limit of 10000 and turns scientific, while 12 stays decimal. Its four
  // trailing zeros must appear whatever DIMZIN says, and DIMZIN must be unchanged afterwards.
  EXPECT_EQ(command.RToSEx(12345.0, 10000.0), L"1.2345E+04");
  EXPECT_EQ(command.RToSEx(12.0, 10000.0), L"12.0000");
  EXPECT_EQ(shortVar(L"DIMZIN"), dimzin);
}

}  // namespace

namespace {

// Writes a handle the way the test console takes a pick, so 0x2A becomes #2A. Adding @x,y,z gives
// the pick a point.
std::wstring handleOf(const OdDbObjectId& id) {
  wchar_t text[32];
  swprintf(text, 32, L"#%llX", static_cast<unsigned long long>(id.getHandle()));
  return text;
}

TEST_F(CommandBase, OneEntityIsPickedWithItsPointUnlessFilteredOrLocked) {
  NamedCmd command;
  OdDbEntity* entity = new OdDbLine;
  OdDbObjectId line = command.postToDb(entity, nullptr, nullptr, true);
  entity = new OdDbLine;
  OdDbObjectId lockedLine = command.postToDb(entity, nullptr, nullptr, true);
  OdDbObjectId walls = CQvSubLayerCommon::createNewLayer(L"Walls");
  OdDbLine* opened = nullptr;
  oddbOpenObjectAs(opened, lockedLine, OdDb::kForWrite);
  opened->setLayer(walls);
  opened->close();
  // Locked only after the line has been moved to it, so that the set-up isn't hindered by the
  // lock.
  CQvSubLayerCommon::lockOrUnlockLayer(walls, true);

  resbuf solidsOnly{};
  solidsOnly.restype = 0;
  // A named string, because the filter holds just a pointer to its characters and needs them until
  // the last selection.
  std::wstring types = L"3DSOLID,3DFACE";
  solidsOnly.resval.rstring = types.data();

  std::wstring lineHandle = handleOf(line);
  // The first selection uses two inputs: an unknown handle, which finds nothing, and a pick
  // without a point, which ends it. The second skips the line on the locked layer and takes the
  // one at 4,5,0.
  for (const std::wstring& input : std::vector<std::wstring>{L"#FFFF@0,0,0", lineHandle,
                                                            handleOf(lockedLine) + L"@1,1,0", lineHandle + L"@4,5,0"})
    console().pushInput(input);
  OdDbObjectId id;
  OdGePoint3d pick;
  int64_t marker = -1;
  // A pick without a point can't give one: the selection counts as failed.
  EXPECT_EQ(command.selectOneEntity(id, pick, marker, nullptr), RTCAN);
  ASSERT_EQ(command.selectOneEntity(id, pick, marker, nullptr), RTNORM);
  EXPECT_EQ(id, line);
  EXPECT_TRUE(pick.isEqualTo(OdGePoint3d(4, 5, 0)));
  EXPECT_EQ(marker, 0);
  EXPECT_NE(console().transcript().find(L"\n0 found"), std::wstring::npos);
  EXPECT_NE(console().transcript().find(L"\n1 was on a locked layer."), std::wstring::npos);

  // A line is not among the types asked for.
  console().pushInput(lineHandle + L"@1,1,0");
  // The filtered line leaves the selection waiting, and this empty input ends it.
  console().pushInput(L"");
  EXPECT_EQ(command.selectOneEntity(id, pick, marker, &solidsOnly), RTCAN);
}

}  // namespace
