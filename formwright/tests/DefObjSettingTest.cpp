// Whether the objects that defined a result are deleted.
#include <gtest/gtest.h>

#include <string>

#include "core/DefObjSetting.h"
#include "host/Console.h"
#include "host/DrawOrder.h"
#include "host/Host.h"
#include "host/ResBuf.h"
#include "oda/DbCircle.h"
#include "oda/DbDatabase.h"
#include "oda/DbExtrudedSurface.h"
#include "oda/DbLine.h"
#include "oda/DbNurbSurface.h"
#include "oda/RxClass.h"
#include "sharedkit/GlobalVarManager.h"

namespace {

// Pending input, the transcript and the global variable manager are cleared before every test. A
// remembered answer from an earlier test would otherwise change which default the question offers.
class DefiningObjects : public ::testing::Test {
protected:
  void SetUp() override {
    QvHost::instance().startUp();
    console().clearInputs();
    console().clearTranscript();
    delete QvGlobalVarManager::instancePtr();
  }
  void TearDown() override { QvHost::instance().shutDown(); }
  static QvHostConsole& console() { return QvHostConsole::instance(); }
};

// One row of the table: the inputs of resolve, the answer waiting on the console, and the three
// flags it must return.
struct Case {
  const char* label;
  int16_t delObj;
  bool profiles, paths, quiet;
  int16_t associativity;
  const wchar_t* answer;  // null: no question expected
  bool deleteProfiles, deletePaths, deleteOthers;
};

TEST_F(DefiningObjects, ResolveFollowsDelObjTheAssociativityAndOneQuestion) {
  // The size of the number chooses what goes: 1 profiles and paths, 2 the others as well, 3 the
  // profiles and others but not the paths. A negative value asks first, unless quiet is set. With
  // -3 and Yes the result is profiles true, paths false, others true. Associative surfaces hold on
  // to their paths, and then the others stay too.
  const Case cases[] = {
      {"DELOBJ 0 asks nothing", 0, true, true, false, 0, nullptr, false, false, false},
      {"1 deletes profiles and paths only", 1, true, true, false, 0, nullptr, true, true, false},
      {"2 deletes the others too", 2, true, true, false, 0, nullptr, true, true, true},
      {"3 keeps paths", 3, false, true, false, 0, nullptr, false, false, false},
      {"3 deletes profiles", 3, true, false, false, 0, nullptr, true, false, true},
      {"2 keeps paths of associative surfaces", 2, true, true, false, 1, nullptr, true, false, false},
      {"-2 asks once for both", -2, true, true, false, 0, L"Yes", true, true, true},
      {"-2 answered No", -2, true, true, false, 0, L"No", false, false, false},
      {"-2 keeps associative paths whatever the answer", -2, true, true, false, 1, L"Yes", true, false, false},
      {"-3 asks for profiles, keeps paths", -3, true, true, false, 0, L"Yes", true, false, true},
      {"-2 for paths alone asks", -2, false, true, false, 0, L"Yes", false, true, true},
      {"-2 quiet is 2", -2, true, true, true, 0, nullptr, true, true, true},
  };
  for (const Case& c : cases) {
    console().clearTranscript();
    // The answer has to be waiting before resolve runs, because the question reads it from the
    // console.
    if (c.answer)
      console().pushInput(c.answer);
    sDefObjSetting setting;
    setting.hasProfiles = c.profiles;
    setting.hasPaths = c.paths;
    setting.quiet = c.quiet;
    setting.delObj = c.delObj;
    setting.surfaceAssociativity = c.associativity;
    // All three start as true, so an expected false shows that resolve has written it.
    bool profiles = true, paths = true, others = true;
    EXPECT_EQ(setting.resolve(profiles, paths, others), RTNORM) << c.label;
    EXPECT_EQ(profiles, c.deleteProfiles) << c.label;
    EXPECT_EQ(paths, c.deletePaths) << c.label;
    EXPECT_EQ(others, c.deleteOthers) << c.label;
    size_t questions = 0;
    // Counts how often the question was printed by searching on from just past the start of each
    // match. Asking separately for profiles and paths would give 2 and fail.
    for (size_t at = 0; (at = console().transcript().find(L"删除定义对象", at)) != std::wstring::npos; ++at)
      ++questions;
    EXPECT_EQ(questions, c.answer ? 1u : 0u) << c.label;
    // An answer still waiting means that nothing read it. It is cleared afterwards so that it
    // can't answer the next case's question.
    EXPECT_FALSE(console().hasInput()) << c.label;
    console().clearInputs();
  }
}

TEST_F(DefiningObjects, TheQuestionOffersTheLastAnswerAndCanBeCancelled) {
  bool answer = false;
  // An empty line is plain Enter and takes the default shown in the prompt.
  console().pushInput(L"");
  ASSERT_EQ(askDeleteDefiningObjects(answer), RTNORM);
  EXPECT_TRUE(answer) << "the first question offers Yes";
  EXPECT_NE(console().transcript().find(L"<是>"), std::wstring::npos);
  console().pushInput(L"N");
  ASSERT_EQ(askDeleteDefiningObjects(answer), RTNORM);
  EXPECT_FALSE(answer);
  // The transcript is emptied so that <否> can only come from the question asked next.
  console().clearTranscript();
  console().pushInput(L"");
  ASSERT_EQ(askDeleteDefiningObjects(answer), RTNORM);
  EXPECT_FALSE(answer) << "Enter takes the remembered No";
  EXPECT_NE(console().transcript().find(L"<否>"), std::wstring::npos);
  console().pushInput(L"^C");
  EXPECT_EQ(askDeleteDefiningObjects(answer), RTCAN);
  sDefObjSetting setting;
  setting.hasProfiles = true;
  // -1 asks because there are profiles. Cancelling has to come out of resolve as RTCAN and not as
  // a No.
  setting.delObj = -1;
  bool profiles = false, paths = false, others = false;
  console().pushInput(L"^C");
  EXPECT_EQ(setting.resolve(profiles, paths, others), RTCAN);
}

TEST_F(DefiningObjects, FromLispANegativeDelObjIsTakenAsPositive) {
  // The flags start as false and result as 0, which is not RTNORM, so the checks fail if the
  // command never ran.
  bool profiles = false, paths = false, others = false;
  int result = 0;
  QvHost::instance().addHostCommand(L"RESOLVETEST", [&] {
    sDefObjSetting setting;
    setting.hasProfiles = setting.hasPaths = true;
    setting.delObj = -2;
    result = setting.resolve(profiles, paths, others);
  });
  // The command is started through a Lisp expression, since that is the condition under test. With
  // -2 a normal start would ask; no answer is queued here and the question must not appear.
  console().pushInput(L"(command \"RESOLVETEST\")");
  QvHost::instance().runScript();
  EXPECT_EQ(result, RTNORM);
  EXPECT_TRUE(profiles && paths && others);
  EXPECT_EQ(console().transcript().find(L"删除定义对象"), std::wstring::npos);
}

TEST_F(DefiningObjects, InitReadsTheSystemVariables) {
  sDefObjSetting setting;
  // quiet is set before init and must survive it, as init fills in the other members.
  setting.quiet = true;
  ASSERT_EQ(setting.init(true, false, true), RTNORM);
  EXPECT_TRUE(setting.hasProfiles);
  EXPECT_EQ(setting.delObj, 3);
  EXPECT_EQ(setting.surfaceAssociativity, 1);
  EXPECT_EQ(setting.surfaceModelingMode, 0);
  EXPECT_TRUE(setting.quiet);
}

}  // namespace

namespace {

// Appending hands the entity to the drawing, so it must have been created with new. It is closed
// here as well, and callers go on with the id and not the pointer.
OdDbObjectId postToModelSpace(OdDbEntity* entity) {
  OdDbBlockTableRecord* space = nullptr;
  oddbOpenObjectAs(space, oddbHostApplicationServices()->workingDatabase()->getModelSpaceId(), OdDb::kForWrite);
  const OdDbObjectId id = space->appendOdDbEntity(entity);
  space->close();
  entity->close();
  return id;
}

OdDbObjectId postSideSurface() {
  // The circle only serves as the profile and never enters the drawing, so it can live on the
  // stack. The surface is created with new because the drawing takes it over.
  OdDbCircle round;
  round.setRadius(1);
  auto* surface = new OdDbExtrudedSurface;
  OdDbSweepOptions options;
  surface->createExtrudedSurface(&round, {0, 0, 1}, options);
  return postToModelSpace(surface);
}

TEST_F(DefiningObjects, NurbsModellingReplacesASurfaceOnlyWhenOn) {
  const OdDbObjectId side = postSideSurface();
  const OdDbObjectId line = postToModelSpace(new OdDbLine);
  sDefObjSetting setting;
  OdArray<OdDbObjectId> ids;
  // A new setting has NURBS modelling off, so the surface must be left alone.
  EXPECT_FALSE(setting.convertToNurbsSurface(side, ids));
  setting.surfaceModelingMode = 1;
  // The line is refused even with the mode on, because it is no surface.
  EXPECT_FALSE(setting.convertToNurbsSurface(line, ids));
  ASSERT_TRUE(setting.convertToNurbsSurface(side, ids));
  EXPECT_TRUE(side.isErased());
  ASSERT_EQ(ids.size(), 1u);
  ASSERT_TRUE(ids[0].objectClass()->isDerivedFrom(OdDbNurbSurface::desc()));
  // A NURBS surface is left as it is.
  OdArray<OdDbObjectId> again;
  // True here means that the result is a NURBS surface, not that something was replaced. The id
  // list stays empty, so a caller can't count on finding a new id in it.
  EXPECT_TRUE(setting.convertToNurbsSurface(ids[0], again));
  EXPECT_TRUE(again.isEmpty());
  EXPECT_FALSE(ids[0].isErased());
}

TEST_F(DefiningObjects, KeptPathsInheritTheDrawOrderOnlyWithAssociativeSurfaces) {
  // The requests are recorded by the host and not by the setting, so what earlier work left there
  // has to go before counting.
  qvhostClearDrawOrderRequests();
  const OdDbObjectId line = postToModelSpace(new OdDbLine), side = postSideSurface();
  sDefObjSetting setting;
  setting.hasPaths = true;
  setting.inheritDrawOrder({line, side});
  EXPECT_TRUE(qvhostDrawOrderRequests().empty());
  setting.surfaceAssociativity = 1;
  setting.inheritDrawOrder({line, side});
  ASSERT_EQ(qvhostDrawOrderRequests().size(), 1u);
  // Both ids were passed, but the request holds the line alone; the surface is no path to be kept.
  EXPECT_EQ(qvhostDrawOrderRequests()[0].ids, std::vector<OdDbObjectId>{line});
  EXPECT_EQ(qvhostDrawOrderRequests()[0].commandType, 2);
  setting.surfaceModelingMode = 1;
  setting.inheritDrawOrder({line});
  // With NURBS modelling on no request is added, so the count stays at the 1 from before.
  EXPECT_EQ(qvhostDrawOrderRequests().size(), 1u);
}

}  // namespace
