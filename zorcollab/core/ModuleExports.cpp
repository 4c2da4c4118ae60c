// The plug-in's exports: its module object, the host's entry and the
// collaboration object; and its place in the host's resource search.
#include "core/Collab.h"
#include "core/ModuleLifecycle.h"
#include "core/ModuleState.h"
#include "mfc/ExtensionModule.h"
#include "qvmodule/ModuleObject.h"

namespace {

// An extension library of the host's MFC: set up once as the module is
// attached, taken out of the resource chain as it goes.
struct ExtensionModule {
  ExtensionModule() {
    if (AfxInitExtensionModule(state, static_cast<HMODULE>(zorcollab::ownInstance())))
      new CDynLinkLibrary(state);
  }
  ~ExtensionModule() { AfxTermExtensionModule(state); }
  AFX_EXTENSION_MODULE state;
};

const ExtensionModule g_extension;

}  // namespace

QV_DEFINE_MODULE_OBJECT()

QVMODULE_EXPORT int qvrxEntryPoint(unsigned message, void* packet) {
  return zorcollab::entryPoint(message, packet);
}

QVMODULE_EXPORT CZorCollab* zorCollab() {
  return &theCollab();
}
