// The debugger bridge's module: the session manager serves the editor's
// pipe from load to unload, and VLISP and _VLIDE install and start the
// editor.
#include "entry/Commands.h"
#include "entry/ModuleResources.h"
#include "host/Dispatcher.h"
#include "host/Workers.h"
#include "launch/EditorLaunch.h"
#include "launch/EditorSessionHold.h"
#include "qvmodule/AppFramework.h"
#include "qvmodule/ModuleObject.h"
#include "session/Manager.h"

namespace {

const wchar_t kGroup[] = L"QVAD_LSPDEBUGHOST_GROUP";
const int32_t kCommandFlags = 0x2000006;  // pick set, redraw, not in the block editor

class CQVADCmdsApp : public QvRxArxApp {
public:
  void initComponents() override {}

  int onInitApp(void* appId) override {
    int result = QvRxArxApp::onInitApp(appId);
    CQvManager::instance()->init();
    addCommand(L"VLISP", vlispCommand);
    addCommand(L"_VLIDE", vlideCommand);
    return result;
  }

  int onUnloadApp(void* appId) override {
    QvRxArxApp::onUnloadApp(appId);
    CQvManager::instance()->teardown();
    CQvManager::destroyInstance();
    releaseEditorHold();
    for (const wchar_t* name : {L"VLISP", L"_VLIDE"})
      if (OdEdCommandStack* commands = odedRegCmds())
        commands->removeCmd(kGroup, name);
    // The module's code goes with the unload: its workers end first, and
    // what they left for the main thread is dropped.
    qvhostWaitForWorkers(editorRunTag());
    QvHostDispatcher::instance().cancel(editorRunTag());
    return 0;
  }

private:
  static void addCommand(const wchar_t* name, QvEdCommandFunction handler) {
    if (OdEdCommandStack* commands = odedRegCmds())
      commands->addCommand(kGroup, name, name, kCommandFlags, handler, nullptr, 0, lspResourceInstance(), nullptr);
  }
};

}  // namespace

QV_DEFINE_MODULE_OBJECT()
QV_IMPLEMENT_ENTRY_POINT(CQVADCmdsApp)
