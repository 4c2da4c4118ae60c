// OPTIONS and +OPTIONS: the host's options dialog, at its first tab or at
// the tab asked for.
#include "HostCommands.h"
#include "host/CommandStack.h"
#include "host/EdInput.h"
#include "host/TabDialog.h"

namespace qvhost {
namespace {

void options() {
  qvhostRunOptionsDialog(0);
}

void optionsAtTab() {
  int tab = 0;
  int answer = qvedGetInt(L"\nTab index <0>: ", &tab);
  if (answer == RTNORM || answer == RTNONE)
    qvhostRunOptionsDialog(answer == RTNORM ? tab : 0);
}

}  // namespace

void registerOptionsCommands() {
  odedRegCmds()->addCommand(L"QVAD", L"OPTIONS", L"OPTIONS", 0, options);
  odedRegCmds()->addCommand(L"QVAD", L"+OPTIONS", L"+OPTIONS", 0, optionsAtTab);
}

}  // namespace qvhost
