// The modelling plug-in's application object: on load it registers the
// commands through the shared command manager, on unload it removes its own
// commands and drops the remembered values.
#include "core/CommandTable.h"
#include "core/ResString.h"
#include "qvmodule/AppFramework.h"
#include "qvmodule/ModuleObject.h"
#include "sharedkit/GlobalVarManager.h"
#include "verbhub3d/RxCmdManager.h"

namespace {

const wchar_t* const kCommandGroup = L"QVAD_COMMAND_GROUP";

class CQVADCmdsApp : public QvRxArxApp {
public:
  void initComponents() override {}

  int onInitApp(void* packet) override {
    int result = QvRxArxApp::onInitApp(packet);
    // The manager is shared with the other modules that link verbhub3d:
    // take a use of it rather than replacing it.
    RxCmdManager::initInstance();
    for (const CommandRow& row : modellingCommands()) {
      ResText local = loadKwResString(row.localNameId, row.defaultLocalName);
      RxCmdManager::instance().registerCmd2(row.create, row.entry, kCommandGroup, row.globalName, local.text(),
                                            row.flags);
    }
    return result;
  }

  int onUnloadApp(void* packet) override {
    QvRxArxApp::onUnloadApp(packet);
    if (RxCmdManager* manager = RxCmdManager::instancePtr())
      manager->removeModuleCmds(resourceInstance);
    RxCmdManager::releaseInstance();
    delete QvGlobalVarManager::instancePtr();
    return 0;
  }
};

}  // namespace

QV_DEFINE_MODULE_OBJECT()
QV_IMPLEMENT_ENTRY_POINT(CQVADCmdsApp)
