/*
 * Joins the library to the MFC resource chain on load, then starts the manager and opens the
 * resource module. Unloading destroys the dialogs before the resources they may use are closed.
 */
#include "dialog/Library.h"

#include "dialog/DCLDialog.h"
#include "dialog/DCLManager.h"
#include "mfc/ExtensionModule.h"
#include "support/ResourceModule.h"
#include "win/Module.h"

namespace DCLNamespace {

namespace {

AFX_EXTENSION_MODULE g_module;

// The empty popup every DCL dialog window is made on; creation replaces
// its caption and size.
const QvResDialog kTemplates[] = {
    {kDialogTemplateId, L"Dialog", 0, 0, 474, 293, nullptr, 0, WS_CAPTION | WS_SYSMENU | DS_MODALFRAME},
};
const QvResDialogTable kTemplateTable{kTemplates, 1};

}  // namespace

bool dclProcessAttach() {
  HMODULE self = nullptr;
  // The lookup by address finds the module containing this function, and the unchanged count means
  // no release is owed.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&dclProcessAttach), &self);
  if (!self)
    self = GetModuleHandleW(nullptr);
  if (!AfxInitExtensionModule(g_module, self, &kTemplateTable))
    return false;
  // The object links itself into the MFC chain, so no pointer is kept.
  new CDynLinkLibrary(g_module);
  DCLManager::startUp();
  openResourceModule();
  return true;
}

void dclProcessDetach() {
  DCLManager::shutDown();
  closeResourceModule();
  AfxTermExtensionModule(g_module);
}

}  // namespace DCLNamespace
