#include "core/ModuleState.h"

#include "host/Host.h"
#include "win/Module.h"

namespace zorcollab {
namespace {

HINSTANCE thisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&thisModule), &module);
  return module;
}

// Taken while the module's statics are made, before the host sends any
// message (and whichever static asks first).
const bool g_taken = (resourceModule(), ownInstance(), hostProductKey(), true);

}  // namespace

HINSTANCE resourceModule() {
  static const HINSTANCE resources = LoadLibraryW(L"zorres");
  return resources;
}

HINSTANCE ownInstance() {
  static const HINSTANCE own = thisModule();
  return own;
}

HINSTANCE resourcesOrOwn() {
  return resourceModule() ? resourceModule() : ownInstance();
}

const std::wstring& hostProductKey() {
  static const std::wstring key = qvrxProductKey();
  return key;
}

}  // namespace zorcollab
