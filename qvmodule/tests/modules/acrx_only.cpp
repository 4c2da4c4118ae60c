// A plug-in module with empty tables that exports its entry routine only
// under the older name "acrxEntryPoint".
#include "qvmodule/AppFramework.h"
#include "qvmodule/ModuleObject.h"

namespace {

int g_messages = 0;

class AcrxOnlyApp : public QvRxArxApp {
public:
  void initComponents() override {}
};

AcrxOnlyApp theApp;

}  // namespace

QV_DEFINE_MODULE_OBJECT()

QVMODULE_EXPORT int acrxEntryPoint(unsigned message, void* packet) {
  g_messages = g_messages * 10 + static_cast<int>(message);
  return qvDispatchAppMessage(theApp, message, packet);
}

QVMODULE_EXPORT int probeMessages() {
  return g_messages;
}
