#include "PinnoteFixture.h"
#include "host/CommandStack.h"
#include "host/Host.h"
#include "host/TvSystem.h"

namespace {

class ModuleTest : public PinnoteFixture {};

TEST_F(ModuleTest, LoadRegistersTheCommandsAndTheServiceAndUnloadTakesThemAway) {
  CTvServiceRegistry* services = CTvSystem::instance()->serviceRegistry();
  const QvEdCommand* command = odedRegCmds()->lookupGlobalCmd(L"mleader");
  ASSERT_TRUE(command);
  EXPECT_EQ(command->group.str(), L"MLeaderCmd");
  // Without local names in qvadkwlres the global name stands.
  EXPECT_EQ(command->localName.str(), L"mleader");
  CTvService* first = services->lookup(L"CTvContentEditInteractive");
  ASSERT_TRUE(dynamic_cast<CTvContentEditInteractive*>(first));

  QvHost::instance().unloadModule(L"pinnote.qmx");
  EXPECT_FALSE(odedRegCmds()->lookupGlobalCmd(L"mleader"));
  EXPECT_FALSE(services->lookup(L"CTvContentEditInteractive"));

  ASSERT_TRUE(QvHost::instance().loadModule(L"pinnote.qmx"));
  EXPECT_TRUE(odedRegCmds()->lookupGlobalCmd(L"mleader"));
  EXPECT_TRUE(dynamic_cast<CTvContentEditInteractive*>(services->lookup(L"CTvContentEditInteractive")));
}

}  // namespace
