/*
 * Tests how RxCmdManager runs, nests, registers and removes commands. Small command classes note
 * their creation, execution and deletion in g_trace, together with the command the manager calls
 * current at that moment. Each has a create function, which the tests pass to cmdEntryPoint
 * directly or register with an entry function so that the host runs it by name. The CmdManager
 * fixture empties the trace and sets up a new manager before each test.
 */
#include <new>
#include <vector>

#include "Fixture.h"
#include "host/CommandStack.h"
#include "host/EdInput.h"
#include "oda/DbLine.h"
#include "verbhub3d/RxCommand.h"

namespace {

struct Trace {
  int created = 0;
  int executed = 0;
  int deleted = 0;
  // Pointers kept for comparison. The objects are already deleted when the tests look at them, so
  // they must not be dereferenced.
  std::vector<RxCommand*> seen;
};
Trace g_trace;

// Guards two system variables, opens a named undo record and draws a line
// to the point it asks for.
class ProbeCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  ProbeCmd() { ++g_trace.created; }
  ~ProbeCmd() override { ++g_trace.deleted; }
  const wchar_t* cmdClassName() const override { return L"ProbeCmd"; }
  int execute() override {
    ++g_trace.executed;
    g_trace.seen.push_back(RxCmdManager::instance().curCmdInstance());
    // The push has to come before the set, since it saves the value to be restored later.
    pushSysVar(L"ORTHOMODE", RTSHORT);
    setVar(L"ORTHOMODE", 1, true);
    pushSysVar(L"OSMODE", RTSHORT);
    setVar(L"OSMODE", 0, true);
    // With no name given, the record is named after the class: ProbeCmd becomes PROBE, as the
    // first test checks.
    setUndoBegin(nullptr);
    qv_point p;
    // On ^C this leaves before a line exists, so there is no entity to dispose of. Neither
    // variable is put back here; that is left to the command's removal.
    if (qvedGetPoint(nullptr, L"\nPoint: ", p) != RTNORM)
      return RTCAN;
    auto* line = new OdDbLine;
    line->setEndPoint(OdGePoint3d(p[0], p[1], p[2]));
    OdDbEntity* entity = line;
    postToDb(entity, nullptr, nullptr, true);
    setUndoEnd();
    return RTNORM;
  }
};
RXCOMMAND_DEFINE_DESC(ProbeCmd)

RxCommand* createProbe() {
  return new ProbeCmd;
}
// The host calls an entry function without arguments, so each registered command needs its own to
// name the create function.
void probeEntry() {
  RxCmdManager::cmdEntryPoint(createProbe);
}

class InnerCmd : public RxCommand {
public:
  const wchar_t* cmdClassName() const override { return L"InnerCmd"; }
  int execute() override {
    // The manager's answer goes in first and the object itself second, giving the nested test a
    // pair to compare.
    g_trace.seen.push_back(RxCmdManager::instance().curCmdInstance());
    g_trace.seen.push_back(this);
    return RTNORM;
  }
};
RxCommand* createInner() {
  return new InnerCmd;
}

class OuterCmd : public RxCommand {
public:
  const wchar_t* cmdClassName() const override { return L"OuterCmd"; }
  int execute() override {
    // Entries 0 and 3 of the trace frame the two that InnerCmd adds.
    g_trace.seen.push_back(this);
    RxCmdManager::cmdEntryPoint(createInner);
    g_trace.seen.push_back(RxCmdManager::instance().curCmdInstance());
    return RTNORM;
  }
};
RxCommand* createOuter() {
  return new OuterCmd;
}

// Makes a new drawing current while it runs.
class SwitchCmd : public RxCommand {
public:
  const wchar_t* cmdClassName() const override { return L"SwitchCmd"; }
  int execute() override {
    qvDocManagerPtr()->newDocument();
    return RTNORM;
  }
};
RxCommand* createSwitch() {
  return new SwitchCmd;
}

// Posts a line, keeps model space open for write, and then throws what the
// test asks for: the drawing library's error for a write to the line it
// opened for read, a failed allocation, or anything else.
enum class Throw { kDrawingLibrary, kAllocation, kOther };
// Set by the test before the run, because a create function takes no arguments that could carry
// it.
Throw g_throw = Throw::kDrawingLibrary;

// Derives from ProbeCmd for its counting constructor and destructor. Its own execute doesn't raise
// the executed count.
class ThrowingCmd : public ProbeCmd {
public:
  int execute() override {
    pushSysVar(L"ORTHOMODE", RTSHORT);
    setVar(L"ORTHOMODE", 1, true);
    auto* line = new OdDbLine;
    OdDbEntity* entity = line;
    OdDbObjectId id = postToDb(entity, nullptr, nullptr, true);
    OdDbBlockTableRecord* space = nullptr;
    // Still open for write when the exception leaves. Unless the manager's clean-up closes it, the
    // next command can't add to model space.
    oddbOpenObjectAs(space, oddbHostApplicationServices()->workingDatabase()->getModelSpaceId(), OdDb::kForWrite);
    OdDbLine* opened = nullptr;
    oddbOpenObjectAs(opened, id, OdDb::kForRead);
    if (g_throw == Throw::kAllocation)
      throw std::bad_alloc();
    if (g_throw == Throw::kOther)
      throw 42;
    // The line is open for read only, so this write makes the drawing library throw. The test
    // expects it reported as error 50.
    opened->setEndPoint(OdGePoint3d(1, 0, 0));
    return RTNORM;
  }
};
RxCommand* createThrowing() {
  return new ThrowingCmd;
}
void throwingEntry() {
  RxCmdManager::cmdEntryPoint(createThrowing);
}

// A create function that runs out of memory while building its object.
RxCommand* createFailing() {
  // No command object exists at this point, hence the expected count of 0 created and 0 deleted.
  throw std::bad_alloc();
}
void failingEntry() {
  RxCmdManager::cmdEntryPoint(createFailing);
}

RxCommand* createNothing() {
  return nullptr;
}

class CmdManager : public HostSession {
protected:
  void SetUp() override {
    // The host must be running before a manager is set up. The base class's TearDown releases the
    // manager again.
    HostSession::SetUp();
    g_trace = Trace();
    RxCmdManager::initInstance();
  }
  static RxCmdManager& manager() { return RxCmdManager::instance(); }
};

TEST_F(CmdManager, EachRunCreatesFilesExecutesAndDeletesOneObjectAndRestoresGuardedVariables) {
  ASSERT_EQ(manager().registerCmd2(createProbe, probeEntry, L"QVAD_COMMAND_GROUP", L"PROBE", L"PROBE", 0), eOk);
  struct Case {
    const wchar_t* input;
    int lines;
  };
  for (const Case& c : {Case{L"5,5", 1}, Case{L"^C", 0}}) {
    g_trace = Trace();
    int before = liveEntities();
    // ProbeCmd sets OSMODE to 0, so a nonzero start value is needed to show that it was restored.
    setShortVar(L"OSMODE", 33);
    inputs({c.input});
    // Typed in lower case though registered as PROBE, so the lookup must ignore case.
    ASSERT_TRUE(QvHost::instance().runCommand(L"probe"));
    EXPECT_EQ(g_trace.created, 1);
    EXPECT_EQ(g_trace.executed, 1);
    EXPECT_EQ(g_trace.deleted, 1);
    ASSERT_EQ(g_trace.seen.size(), 1u);
    EXPECT_NE(g_trace.seen[0], nullptr);
    EXPECT_EQ(manager().curCmdInstance(), nullptr);
    EXPECT_EQ(shortVar(L"ORTHOMODE"), 0) << c.input;
    EXPECT_EQ(shortVar(L"OSMODE"), 33) << c.input;
    EXPECT_EQ(database()->undoRecordName(), OdString(L"PROBE"));
    EXPECT_EQ(liveEntities() - before, c.lines);
  }
}

// Whatever a command throws ends it there and no further: the object is
// filed out and deleted, its variables are back, the drawing is as it was
// (the line it posted gone, what it left open closed), and the next
// command draws.
TEST_F(CmdManager, AnExceptionEndsTheCommandAndLeavesTheDrawingAsItWas) {
  ASSERT_EQ(manager().registerCmd2(createThrowing, throwingEntry, L"G", L"THROWS", L"THROWS", 0), eOk);
  ASSERT_EQ(manager().registerCmd2(createFailing, failingEntry, L"G", L"NOROOM", L"NOROOM", 0), eOk);
  ASSERT_EQ(manager().registerCmd2(createProbe, probeEntry, L"G", L"PROBE", L"PROBE", 0), eOk);
  struct Case {
    const char* label;
    const wchar_t* command;
    Throw thrown;
    const wchar_t* reason;
    // Expected number of objects created and also deleted, as the two must match.
    int created;
  };
  const Case cases[] = {
      {"drawing library", L"throws", Throw::kDrawingLibrary, L"\nError 50 ends the command.", 1},
      {"allocation", L"throws", Throw::kAllocation, L"\nOut of memory ends the command.", 1},
      {"anything else", L"throws", Throw::kOther, L"\nAn error ends the command.", 1},
      {"allocation of the command", L"noroom", Throw::kOther, L"\nOut of memory ends the command.", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    g_trace = Trace();
    g_throw = c.thrown;
    console().clearTranscript();
    // Taken anew for each case, because the line drawn by the previous case's probe stays in the
    // drawing.
    const int before = liveEntities();
    ASSERT_NO_THROW(QvHost::instance().runCommand(c.command));
    EXPECT_NE(console().transcript().find(c.reason), std::wstring::npos);
    EXPECT_EQ(g_trace.created, c.created);
    EXPECT_EQ(g_trace.deleted, c.created);
    EXPECT_EQ(manager().curCmdInstance(), nullptr);
    EXPECT_EQ(shortVar(L"ORTHOMODE"), 0);
    EXPECT_EQ(liveEntities(), before);
    // An ordinary command has to succeed after each failure. Were model space still held open, its
    // line could not be posted and the count would stay at before.
    inputs({L"1,1"});
    QvHost::instance().runCommand(L"probe");
    EXPECT_EQ(liveEntities(), before + 1);
  }
}

TEST_F(CmdManager, NestedRunAnswersTheInnerCommandThenTheOuterAgain) {
  RxCmdManager::cmdEntryPoint(createOuter);
  // Order of entries: outer itself, the manager's answer inside inner, inner itself, the manager's
  // answer after inner has ended.
  ASSERT_EQ(g_trace.seen.size(), 4u);
  EXPECT_EQ(g_trace.seen[1], g_trace.seen[2]);  // inner sees itself
  EXPECT_EQ(g_trace.seen[3], g_trace.seen[0]);  // outer again afterwards
  EXPECT_EQ(manager().curCmdInstance(), nullptr);
}

TEST_F(CmdManager, CommandThatChangesTheCurrentDocumentIsStillRemoved) {
  QvApDocument* first = qvDocManagerPtr()->curDocument();
  RxCmdManager::cmdEntryPoint(createSwitch);
  // Checked in the new document and again in the first one, so that no entry is left behind in
  // either.
  EXPECT_EQ(manager().curCmdInstance(), nullptr);
  qvDocManagerPtr()->setCurDocument(first);
  EXPECT_EQ(manager().curCmdInstance(), nullptr);
}

TEST_F(CmdManager, RegistrationCountsOnlyWhatTheHostAccepted) {
  // Without a create function the command is refused and the host doesn't get to know the name.
  EXPECT_EQ(manager().registerCmd2(nullptr, probeEntry, L"G", L"NOCREATE", L"NOCREATE", 0), eInvalidInput);
  EXPECT_EQ(odedRegCmds()->lookupGlobalCmd(L"NOCREATE"), nullptr);
  ASSERT_EQ(manager().registerCmd2(createProbe, probeEntry, L"G", L"TWICE", L"TWICE", 0), eOk);
  // The host already has TWICE, so the count must stay at 1. The short form below reports eOk and
  // leaves it at 1 as well.
  EXPECT_EQ(manager().registerCmd2(createProbe, probeEntry, L"G", L"TWICE", L"TWICE", 0), eDuplicateKey);
  EXPECT_EQ(manager().numRegisteredCmds(), 1);
  EXPECT_EQ(manager().registerCmd(createProbe, probeEntry), eOk);
  EXPECT_EQ(manager().numRegisteredCmds(), 1);
}

TEST_F(CmdManager, CreateFunctionWithoutObjectOrNoManagerRunsNothing) {
  RxCmdManager::cmdEntryPoint(createNothing);
  RxCmdManager::releaseInstance();
  // With no manager the create function isn't even called, so created stays 0.
  RxCmdManager::cmdEntryPoint(createProbe);
  EXPECT_EQ(g_trace.created, 0);
}

TEST_F(CmdManager, ReleaseRemovesItsCommandsUnlessTheMainWindowIsGone) {
  manager().registerCmd2(createProbe, probeEntry, L"G", L"KEPT", L"KEPT", 0);
  RxCmdManager::releaseInstance();
  EXPECT_EQ(odedRegCmds()->lookupGlobalCmd(L"KEPT"), nullptr);
  EXPECT_EQ(RxCmdManager::instancePtr(), nullptr);

  RxCmdManager::initInstance();
  manager().registerCmd2(createProbe, probeEntry, L"G", L"LATE", L"LATE", 0);
  QvHost::instance().shutDown();
  RxCmdManager::releaseInstance();
  EXPECT_NE(odedRegCmds()->lookupGlobalCmd(L"LATE"), nullptr);
  EXPECT_EQ(RxCmdManager::instancePtr(), nullptr);
  // The host's command table outlives shutDown, so LATE is removed by hand to keep it out of later
  // tests.
  odedRegCmds()->removeCmd(L"G", L"LATE");
}

TEST_F(CmdManager, SecondManagerBecomesTheSingletonAndTheFirstKeepsItsCommands) {
  RxCmdManager* first = RxCmdManager::instancePtr();
  first->registerCmd2(createProbe, probeEntry, L"G", L"FIRST", L"FIRST", 0);
  // Constructing a manager is enough to make it the singleton. The first is then no longer
  // reachable through instancePtr and has to be deleted here, while TearDown releases the second.
  auto* second = new RxCmdManager;
  EXPECT_EQ(RxCmdManager::instancePtr(), second);
  EXPECT_EQ(first->numRegisteredCmds(), 1);
  delete first;
  EXPECT_EQ(RxCmdManager::instancePtr(), second);
  EXPECT_EQ(odedRegCmds()->lookupGlobalCmd(L"FIRST"), nullptr);
}

// The using-declaration makes getHashValue callable from the test.
struct HashProbe : RxCmdManager {
  using RxCmdManager::getHashValue;
};

TEST(CmdManagerHash, IgnoresCase) {
  // The value equals 66 * 131 * 131 + 79 * 131 + 88, built from the codes of the capitals B, O and
  // X. Both spellings must give it.
  EXPECT_EQ(HashProbe::getHashValue(L"box"), 1143063u);
  EXPECT_EQ(HashProbe::getHashValue(L"BOX"), 1143063u);
}

}  // namespace
