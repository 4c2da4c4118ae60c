/*
 * Checks what loading the module adds to the host and that unloading removes it again. The fixture
 * has already loaded the module, so the test starts from the registered state, unloads, and loads
 * once more.
 */
#include "PinnoteFixture.h"
#include "host/CommandStack.h"
#include "host/Host.h"
#include "host/TvSystem.h"

namespace {

class ModuleTest : public PinnoteFixture {};

TEST_F(ModuleTest, LoadRegistersTheCommandsAndTheServiceAndUnloadTakesThemAway) {
  CTvServiceRegistry* services = CTvSystem::instance()->serviceRegistry();
  const QvEdCommand* command = odedRegCmds()->lookupGlobalCmd(L"mleader");
  // Fatal, because the pointer is dereferenced in the next checks.
  ASSERT_TRUE(command);
  EXPECT_EQ(command->group.str(), L"MLeaderCmd");
  // Without local names in qvadkwlres the global name stands.
  EXPECT_EQ(command->localName.str(), L"mleader");
  const struct {
    const wchar_t* name;
    int32_t flags;
  } kRegistered[] = {{L"mleaderalign", 2},     {L"mleaderedit", 2},         {L"mleadercollect", 2},
                     {L"aimleadereditadd", 2}, {L"aimleadereditremove", 2}, {L"mleadercontentedit", 2}};
  for (const auto& expected : kRegistered) {
    const QvEdCommand* other = odedRegCmds()->lookupGlobalCmd(expected.name);
    ASSERT_TRUE(other) << expected.name;
    EXPECT_EQ(other->group.str(), L"MLeaderCmd");
    EXPECT_EQ(other->flags, expected.flags) << expected.name;
  }
  // Compares the function pointers, so the two names must lead to the same entry point and not
  // merely to similar ones.
  EXPECT_EQ(odedRegCmds()->lookupGlobalCmd(L"mleaderedit")->function,
            odedRegCmds()->lookupGlobalCmd(L"aimleadereditadd")->function)
      << "adding leaders is one command under two names";
  CTvService* first = services->lookup(L"CTvContentEditInteractive");
  ASSERT_TRUE(dynamic_cast<CTvContentEditInteractive*>(first));

  // The command and service pointers fetched above are not used past this point; what follows
  // looks everything up afresh.
  QvHost::instance().unloadModule(L"pinnote.qmx");
  EXPECT_FALSE(odedRegCmds()->lookupGlobalCmd(L"mleader"));
  EXPECT_FALSE(services->lookup(L"CTvContentEditInteractive"));

  // Loading again shows that the unload left nothing that blocks a second registration, and leaves
  // the module loaded for TearDown to unload.
  ASSERT_TRUE(QvHost::instance().loadModule(L"pinnote.qmx"));
  EXPECT_TRUE(odedRegCmds()->lookupGlobalCmd(L"mleader"));
  EXPECT_TRUE(dynamic_cast<CTvContentEditInteractive*>(services->lookup(L"CTvContentEditInteractive")));
}

}  // namespace
