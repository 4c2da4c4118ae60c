// A plug-in whose collaboration library does not start stays inert: it
// says so once and registers nothing, and its unload has nothing to undo.
#include "CollabFixture.h"
#include "core/Collab.h"
#include "core/ModuleLifecycle.h"
#include "host/CommandStack.h"

namespace {

class InertModule : public CollabFixture {
protected:
  void TearDown() override {
    zorcollab::setLibraryStart(nullptr);
    CollabFixture::TearDown();
  }
};

TEST_F(InertModule, AFailedLibraryStartLeavesThePluginInert) {
  const QvEdCommand* qsave = odedRegCmds()->lookupGlobalCmd(L"QSAVE");
  ASSERT_NE(qsave, nullptr);
  const QvEdCommandFunction hostSave = qsave->function;
  zorcollab::setLibraryStart([] { return false; });
  zorcollab::entryPoint(1, nullptr);
  EXPECT_EQ(messageBoxes, std::vector<std::wstring>{L"初始化协同项目管理器失败。"});
  EXPECT_EQ(odedRegCmds()->lookupGlobalCmd(L"GATTACH"), nullptr);
  EXPECT_EQ(odedRegCmds()->lookupGlobalCmd(L"QSAVE")->function, hostSave);
  EXPECT_EQ(theCollab().projectManager, nullptr);
  EXPECT_FALSE(zorcollab::unloadModule());
}

}  // namespace
