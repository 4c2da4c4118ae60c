/*
 * Keeps a process-wide, mutex-guarded list of modules whose resources are searched after the
 * current resource module. Constructing a CDynLinkLibrary adds an entry and destroying it removes
 * the entry, while AfxTermExtensionModule deletes every entry that carries the module's handle.
 * Lookups try AfxGetResourceHandle() first and then the entries in the order they were added, so
 * the earliest match wins. CTemplateRegistration ties the same steps to the lifetime of one object
 * for a table of dialog templates.
 */
#include "mfc/ExtensionModule.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "mfc/App.h"
#include "win/Module.h"
#include "win/Resource.h"

IMPLEMENT_DYNAMIC(CDynLinkLibrary, CCmdTarget)

namespace {

struct ResourceChain {
  std::mutex lock;
  std::vector<CDynLinkLibrary*> links;
};

ResourceChain& chain() {
  // Allocated on first use and never deleted, so static objects that register or unregister during
  // startup and shutdown find the list and its mutex alive in whatever order they run.
  static auto* instance = new ResourceChain;
  return *instance;
}

}  // namespace

bool AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module, const QvResDialogTable* dialogs) {
  if (!module)
    return false;
  state.hModule = module;
  state.hResource = module;
  state.dialogs = dialogs;
  state.bInitialized = true;
  return true;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state) {
  // Entries are collected under the lock but deleted after it is released: each destructor takes
  // the same non-recursive mutex and erases from the vector being walked here.
  std::vector<CDynLinkLibrary*> gone;
  {
    ResourceChain& resources = chain();
    std::lock_guard<std::mutex> guard(resources.lock);
    for (CDynLinkLibrary* link : resources.links)
      if (link->m_hModule == state.hModule)
        gone.push_back(link);
  }
  for (CDynLinkLibrary* link : gone)
    delete link;
  state.bInitialized = false;
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_dialogs(state.dialogs) {
  ResourceChain& resources = chain();
  std::lock_guard<std::mutex> guard(resources.lock);
  resources.links.push_back(this);
}

CDynLinkLibrary::~CDynLinkLibrary() {
  ResourceChain& resources = chain();
  std::lock_guard<std::mutex> guard(resources.lock);
  resources.links.erase(std::remove(resources.links.begin(), resources.links.end(), this), resources.links.end());
}

std::vector<HINSTANCE> AfxResourceChain() {
  ResourceChain& resources = chain();
  std::lock_guard<std::mutex> guard(resources.lock);
  std::vector<HINSTANCE> modules;
  for (CDynLinkLibrary* link : resources.links)
    modules.push_back(link->m_hResource);
  return modules;
}

HINSTANCE AfxFindResourceHandle(LPCWSTR name, LPCWSTR type) {
  if (FindResourceW(static_cast<HMODULE>(AfxGetResourceHandle()), name, type))
    return AfxGetResourceHandle();
  for (HINSTANCE module : AfxResourceChain())
    if (FindResourceW(static_cast<HMODULE>(module), name, type))
      return module;
  return nullptr;
}

const QvResDialog* AfxFindDialogTemplate(UINT id) {
  if (const QvResDialog* found = qvresFindDialog(AfxGetResourceHandle(), id))
    return found;
  ResourceChain& resources = chain();
  std::lock_guard<std::mutex> guard(resources.lock);
  for (CDynLinkLibrary* link : resources.links) {
    // An entry with its own table is searched through that table alone; the module handle is used
    // only when there is none.
    const QvResDialog* found =
        link->m_dialogs ? qvresFindDialogIn(link->m_dialogs, id) : qvresFindDialog(link->m_hResource, id);
    if (found)
      return found;
  }
  return nullptr;
}

CTemplateRegistration::CTemplateRegistration(const QvResDialogTable& table) {
  HMODULE self = nullptr;
  // The table's own address identifies the module that contains it. The reference count is left
  // alone, so registering does not keep that module loaded.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&table), &self);
  if (AfxInitExtensionModule(m_module, self ? self : GetModuleHandleW(nullptr), &table))
    new CDynLinkLibrary(m_module);
}

CTemplateRegistration::~CTemplateRegistration() {
  AfxTermExtensionModule(m_module);
}
