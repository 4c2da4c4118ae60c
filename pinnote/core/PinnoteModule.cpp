// The multileader module: no application object; the entry switches on the
// host's messages itself. Loading registers the nine commands in the group
// "MLeaderCmd" and publishes the content-edit service; unloading takes both
// away again.
#include <memory>

#include "core/CommandTable.h"
#include "core/ContentEditService.h"
#include "host/CommandStack.h"
#include "host/TvSystem.h"
#include "oda/RxDynamicLinker.h"
#include "qvmodule/ModuleObject.h"

namespace {

std::shared_ptr<CMLeaderEditInteractive> g_contentEdit;

void publishContentEdit() {
  if (!g_contentEdit)
    g_contentEdit = std::make_shared<CMLeaderEditInteractive>();
  CTvSystem::instance()->serviceRegistry()->add(L"CTvContentEditInteractive", g_contentEdit);
}

void withdrawContentEdit() {
  CTvSystem::instance()->serviceRegistry()->add(L"CTvContentEditInteractive", nullptr);
  g_contentEdit.reset();
}

}  // namespace

QV_DEFINE_MODULE_OBJECT()

QVMODULE_EXPORT int qvrxEntryPoint(unsigned message, void* packet) {
  switch (message) {
    case 1:
      odrxDynamicLinker()->unlockApplication(packet);
      odrxDynamicLinker()->registerAppMDIAware(packet);
      registerMLeaderCommands();
      publishContentEdit();
      break;
    case 2:
      withdrawContentEdit();
      odedRegCmds()->removeGroup(L"MLeaderCmd");
      break;
    default:
      break;
  }
  return 0;
}
