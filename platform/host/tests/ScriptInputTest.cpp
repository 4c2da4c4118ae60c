/*
 * Runs scripts through the host and checks what they leave behind: entities in model space, values
 * returned by prompts and answers read by commands. A test first queues its lines, then either
 * lets runScript take commands and answers from the queue or calls a prompt function itself.
 * Commands made for a test are added to the command stack before the script runs and removed after
 * it; where they have something to report, they do so through globals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "host/CommandStack.h"
#include "host/Console.h"
#include "host/EdInput.h"
#include "host/Host.h"
#include "host/LispCall.h"
#include "host/ResBuf.h"
#include "host/SysVars.h"
#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbDatabase.h"
#include "oda/DbLine.h"

namespace {

class ScriptInput : public ::testing::Test {
protected:
  void SetUp() override {
    QvHost::instance().startUp();
    console().clearInputs();
    console().clearTranscript();
  }
  void TearDown() override { QvHost::instance().shutDown(); }
  static QvHostConsole& console() { return QvHostConsole::instance(); }

  // The ids come in drawing order, which the tests rely on when they pick an entity by index.
  // Model space is closed again before returning, because an object left open would keep later
  // commands from opening it for writing.
  static std::vector<OdDbObjectId> entities() {
    OdDbDatabase* db = oddbHostApplicationServices()->workingDatabase();
    OdDbBlockTableRecord* space = nullptr;
    oddbOpenObjectAs(space, db->getModelSpaceId(), OdDb::kForRead);
    std::vector<OdDbObjectId> ids = space->entityIds();
    space->close();
    return ids;
  }
};

void expectPoint(const OdGePoint3d& p, const OdGePoint3d& q) {
  EXPECT_NEAR(p.x, q.x, 1e-9);
  EXPECT_NEAR(p.y, q.y, 1e-9);
  EXPECT_NEAR(p.z, q.z, 1e-9);
}

TEST_F(ScriptInput, LineCircleAndArcDrawTheCurvesThatPicksNeed) {
  // LINE goes on until the empty line and makes one entity for each segment, so the ids are two
  // lines, the circle and the arc.
  console().pushScript(L"LINE\n0,0\n10,0\n10,5\n\nCIRCLE\n3,4\n2\nARC\n1,0\n0,1\n-1,0\n");
  QvHost::instance().runScript();
  std::vector<OdDbObjectId> ids = entities();
  ASSERT_EQ(ids.size(), 4u);
  OdDbLine* line = nullptr;
  // The second segment starts where the first one ended.
  ASSERT_EQ(oddbOpenObjectAs(line, ids[1], OdDb::kForRead), eOk);
  expectPoint(line->startPoint(), {10, 0, 0});
  expectPoint(line->endPoint(), {10, 5, 0});
  line->close();
  OdDbCircle* circle = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(circle, ids[2], OdDb::kForRead), eOk);
  expectPoint(circle->center(), {3, 4, 0});
  EXPECT_DOUBLE_EQ(circle->radius(), 2);
  circle->close();
  // Picked clockwise or not, the arc runs through its second point.
  OdDbArc* arc = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(arc, ids[3], OdDb::kForRead), eOk);
  OdGePoint3d start, end;
  arc->getStartPoint(start);
  arc->getEndPoint(end);
  // An arc runs counterclockwise from its start to its end, so going from (1, 0) to (-1, 0) takes
  // the upper half, where (0, 1) lies.
  expectPoint(start, {1, 0, 0});
  expectPoint(end, {-1, 0, 0});
  EXPECT_NEAR(arc->totalAngle(), M_PI, 1e-9);
  arc->close();
}

TEST_F(ScriptInput, PointExHandsBackACopyOfThePickedEntity) {
  console().pushScript(L"CIRCLE\n0,0\n2\n");
  QvHost::instance().runScript();
  OdDbObjectId circleId = entities().front();
  wchar_t pick[64];
  // A typed pick is "#", the handle in hexadecimal, "@" and the picked point.
  swprintf(pick, 64, L"#%llX@2,0", static_cast<unsigned long long>(circleId.getHandle()));
  console().pushInput(L"#FFFF@1,1");  // no such entity
  console().pushInput(pick);
  console().pushInput(L"5,6");
  qv_point p;
  OdDbEntity* entity = nullptr;
  ASSERT_EQ(qvedGetPointEx(2, nullptr, L"\nPoint: ", p, &entity), RTNORM);
  EXPECT_NE(console().transcript().find(L"Invalid point."), std::wstring::npos);
  // The copy belongs to the caller. It is held here because the next call overwrites the entity
  // pointer.
  std::unique_ptr<OdDbEntity> copy(entity);
  ASSERT_NE(entity, nullptr);
  EXPECT_FALSE(entity->isDBRO());
  EXPECT_DOUBLE_EQ(static_cast<OdDbCircle*>(entity)->radius(), 2);
  EXPECT_EQ(p[0], 2.0);
  // A bare point is a good answer too; it sets the entity to null instead of leaving the old
  // pointer in place.
  ASSERT_EQ(qvedGetPointEx(2, nullptr, L"\nPoint: ", p, &entity), RTNORM);
  EXPECT_EQ(entity, nullptr);
  EXPECT_EQ(p[1], 6.0);
}

TEST_F(ScriptInput, TwoCoordinatesLieAtTheElevation) {
  resbuf rb{};
  rb.restype = RTREAL;
  rb.resval.rreal = 7;
  ASSERT_EQ(qvedSetVar(L"ELEVATION", &rb), RTNORM);
  // The first point has no Z and takes 7 from ELEVATION, the second keeps its own 3.
  console().pushScript(L"1,2\n1,2,3\n");
  qv_point p;
  qvedGetPoint(nullptr, L"\nPoint: ", p);
  EXPECT_EQ(p[2], 7.0);
  qvedGetPoint(nullptr, L"\nPoint: ", p);
  EXPECT_EQ(p[2], 3.0);
}

TEST_F(ScriptInput, IntegersOutsideTheRangeAreLeftToTheCaller) {
  // 2.5 and "many" are asked again as they are no integers. 40 lies outside 3 to 32 and is
  // returned all the same, so a caller has to check the range itself.
  console().pushScript(L"2.5\nmany\n40\nmany\n");
  int value = 0;
  EXPECT_EQ(qvedGetIntInRange(L"\nSides: ", 3, 32, &value), RTNORM);
  EXPECT_EQ(value, 40);
  EXPECT_NE(console().transcript().find(L"Requires an integer value."), std::wstring::npos);
  // Flag 128 lets any text through, so the same "many" that was refused before now comes back as a
  // keyword.
  qvedInitGet(128, nullptr);
  EXPECT_EQ(qvedGetIntInRange(L"\nSides: ", 3, 32, &value), RTKWORD);
}

// A command that reads two answers and tells whether LISP called it; after
// the first it ends the LISP evaluation when asked to.
bool g_calledFromLisp = false;
std::vector<std::wstring> g_answers;

void answeringCommand() {
  g_calledFromLisp = qvhostIsLispCall();
  g_answers.clear();
  wchar_t text[64];
  for (int i = 0; i < 2; ++i) {
    if (qvedGetString(0, L"\nAnswer: ", text, 64) != RTNORM)
      return;
    g_answers.push_back(text);
    // Ending the evaluation drops the remaining arguments of the LISP call, so the next answer
    // comes from the script.
    if (g_answers.back() == L"stop")
      qvedTerminalLsp(0);
  }
}

TEST_F(ScriptInput, ALispCallAnswersFirstAndCanBeEnded) {
  odedRegCmds()->addCommand(L"TEST", L"ANSWER", nullptr, 0, answeringCommand);
  // The command runs three times: with "a b" and 12 from LISP, with x and y from the script, and
  // with "stop" from LISP. g_answers is emptied at the start of each run, so the checks below see
  // the third one: "lost" is dropped and z read in its place.
  console().pushScript(L"(command \"ANSWER\" \"a b\" 12)\nANSWER\nx\ny\n(command \"ANSWER\" \"stop\" \"lost\")\nz\n");
  console().pushInput(L"");
  QvHost::instance().runScript();
  odedRegCmds()->removeGroup(L"TEST");
  EXPECT_TRUE(g_calledFromLisp);
  EXPECT_EQ(g_answers, (std::vector<std::wstring>{L"stop", L"z"}));
  EXPECT_FALSE(qvhostIsLispCall());
  // With no LISP evaluation going on there is nothing to end, and the call says so.
  EXPECT_EQ(qvedTerminalLsp(0), RTERROR);
}

// Draws a circle, leaves model space open and runs out of memory.
void failingCommand() {
  OdDbBlockTableRecord* space = nullptr;
  oddbOpenObjectAs(space, oddbHostApplicationServices()->workingDatabase()->getModelSpaceId(), OdDb::kForWrite);
  space->appendOdDbEntity(new OdDbCircle);
  throw std::bad_alloc();
}

// A command the host runs itself ends on whatever it throws: the script
// goes on, and the drawing is as it was before the command.
TEST_F(ScriptInput, ACommandThatThrowsEndsWithTheDrawingAsItWas) {
  odedRegCmds()->addCommand(L"TEST", L"FAILS", nullptr, 0, failingCommand);
  // LINE has to open model space for writing, so it also shows that the space left open by the
  // failing command was closed again.
  console().pushScript(L"FAILS\nLINE\n0,0\n1,1\n\n");
  EXPECT_NO_THROW(QvHost::instance().runScript());
  odedRegCmds()->removeGroup(L"TEST");
  EXPECT_NE(console().transcript().find(L"\nOut of memory ends the command."), std::wstring::npos);
  ASSERT_EQ(entities().size(), 1u) << "only the line";
  EXPECT_EQ(entities()[0].objectClass(), OdDbLine::desc());
}

}  // namespace
