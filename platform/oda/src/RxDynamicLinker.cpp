#include "oda/RxDynamicLinker.h"

#include "Builtin.h"
#include "win/Module.h"

ODRX_BUILTIN_MEMBERS(OdRxModule, OdRxObject, nullptr)

namespace {
const int kSupportedMajorVersion = 3;
}

OdRxModule* OdRxDynamicLinker::loadModule(const OdString& fileName) {
  if (OdRxModule* loaded = getModule(fileName))
    return loaded;
  HMODULE library = LoadLibraryW(fileName);
  if (!library)
    return nullptr;
  auto create = reinterpret_cast<OdrxCreateModuleObjectFunc>(GetProcAddress(library, "odrxCreateModuleObject"));
  auto version = reinterpret_cast<OdrxGetAPIVersionFunc>(GetProcAddress(library, "odrxGetAPIVersion"));
  int major = 0, minor = 0, build1 = 0, build2 = 0;
  if (version)
    version(major, minor, build1, build2);
  HINSTANCE instance = library;
  OdRxModule* module = create && major == kSupportedMajorVersion ? create(&instance) : nullptr;
  if (!module) {
    FreeLibrary(library);
    return nullptr;
  }
  m_modules[fileName] = {library, module};
  module->initApp();
  return module;
}

bool OdRxDynamicLinker::unloadModule(const OdString& fileName) {
  auto it = m_modules.find(fileName);
  if (it == m_modules.end() || isApplicationLocked(it->second.module))
    return false;
  LoadedModule loaded = it->second;
  m_modules.erase(it);
  loaded.module->uninitApp();
  m_unlocked.erase(loaded.module);
  m_mdiAware.erase(loaded.module);
  loaded.module->deleteModule();
  FreeLibrary(loaded.library);
  return true;
}

OdRxModule* OdRxDynamicLinker::getModule(const OdString& fileName) const {
  auto it = m_modules.find(fileName);
  return it == m_modules.end() ? nullptr : it->second.module;
}

OdRxDynamicLinker* odrxDynamicLinker() {
  static OdRxDynamicLinker instance;
  return &instance;
}
