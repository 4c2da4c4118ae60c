// The table plug-in's application object: on load it registers the table
// commands with its own command manager; on unload it removes them and the
// table service.
#include "core/CommandTable.h"
#include "host/TvSystem.h"
#include "qvmodule/AppFramework.h"
#include "qvmodule/ModuleObject.h"

namespace {

class QvTableApp : public QvRxArxApp {
public:
  void initComponents() override {}

  int onInitApp(void* packet) override {
    int result = QvRxArxApp::onInitApp(packet);
    registerTableCommands();
    return result;
  }

  int onUnloadApp(void*) override {
    releaseTableCommands();
    CTvServiceRegistry* services = CTvSystem::instance()->serviceRegistry();
    if (services->lookup(L"CTvTableService"))
      services->add(L"CTvTableService", nullptr);
    return 0;
  }
};

}  // namespace

QV_DEFINE_MODULE_OBJECT()
QV_IMPLEMENT_ENTRY_POINT(QvTableApp)
