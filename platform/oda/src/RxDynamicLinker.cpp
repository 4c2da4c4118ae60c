/*
 * Loads libraries that export a module object, keeps them by full path, and tells reactors and
 * entry points about them. A load registers the module, initialises it and then notifies; an
 * unload notifies, removes the entry, uninitialises, deletes the module and frees the library, in
 * that order. Lookups accept either the stored path or a name that Windows resolves to a loaded
 * library.
 */
#include "oda/RxDynamicLinker.h"

#include <algorithm>

#include "Builtin.h"
#include "win/Module.h"

ODRX_BUILTIN_MEMBERS(OdRxModule, OdRxObject, nullptr)

namespace {

const int kSupportedMajorVersion = 3;

typedef int (*EntryPointFunc)(unsigned message, void* packet);

OdString libraryPath(HMODULE library) {
  wchar_t path[4096];
  GetModuleFileNameW(library, path, 4096);
  return OdString(path);
}

}  // namespace

// The keys are full paths, so a short name misses the first lookup. Windows then maps it to a
// library handle, whose path is tried as the key.
std::map<OdString, OdRxDynamicLinker::LoadedModule>::const_iterator OdRxDynamicLinker::find(
    const OdString& fileName) const {
  auto byName = m_modules.find(fileName);
  if (byName != m_modules.end())
    return byName;
  HMODULE library = GetModuleHandleW(fileName);
  if (!library)
    return m_modules.end();
  return m_modules.find(libraryPath(library));
}

OdRxModule* OdRxDynamicLinker::loadModule(const OdString& fileName) {
  // A module already loaded is returned without a second LoadLibraryW, so the single FreeLibrary
  // in unloadModule balances it.
  if (OdRxModule* loaded = getModule(fileName))
    return loaded;
  HMODULE library = LoadLibraryW(fileName);
  if (!library)
    return nullptr;
  auto create = reinterpret_cast<OdrxCreateModuleObjectFunc>(GetProcAddress(library, "odrxCreateModuleObject"));
  auto version = reinterpret_cast<OdrxGetAPIVersionFunc>(GetProcAddress(library, "odrxGetAPIVersion"));
  // A library without the version export keeps major at 0 and is refused, just like one whose
  // major version isn't 3.
  int major = 0, minor = 0, build1 = 0, build2 = 0;
  if (version)
    version(major, minor, build1, build2);
  HINSTANCE instance = library;
  OdRxModule* module = create && major == kSupportedMajorVersion ? create(&instance) : nullptr;
  if (!module) {
    FreeLibrary(library);
    return nullptr;
  }
  // Registered before initApp, so that getModule already finds the module while it initialises.
  m_modules[libraryPath(library)] = {library, module, m_nextOrder++};
  module->initApp();
  // The loop walks a copy, so a callback that adds or removes reactors doesn't invalidate its
  // iterators; the change shows from the next notification on.
  std::vector<OdRxDLinkerReactor*> reactors = m_reactors;
  for (OdRxDLinkerReactor* reactor : reactors)
    reactor->rxAppLoaded(module);
  return module;
}

bool OdRxDynamicLinker::unloadModule(const OdString& fileName) {
  auto it = find(fileName);
  if (it == m_modules.end() || isApplicationLocked(it->second.module))
    return false;
  // Copied out because erasing the entry destroys both, and the last notification still needs the
  // path.
  const OdString path = it->first;
  LoadedModule loaded = it->second;
  std::vector<OdRxDLinkerReactor*> reactors = m_reactors;
  for (OdRxDLinkerReactor* reactor : reactors)
    reactor->rxAppWillBeUnloaded(loaded.module);
  m_modules.erase(path);
  loaded.module->uninitApp();
  m_unlocked.erase(loaded.module);
  m_mdiAware.erase(loaded.module);
  // The module came from this library, so it is deleted while the library's code is still mapped.
  loaded.module->deleteModule();
  FreeLibrary(loaded.library);
  reactors = m_reactors;
  for (OdRxDLinkerReactor* reactor : reactors)
    reactor->rxAppUnloaded(path);
  return true;
}

OdRxModule* OdRxDynamicLinker::getModule(const OdString& fileName) const {
  auto it = find(fileName);
  return it == m_modules.end() ? nullptr : it->second.module;
}

std::vector<OdRxModule*> OdRxDynamicLinker::modules() const {
  std::vector<const LoadedModule*> loaded;
  for (const auto& entry : m_modules)
    loaded.push_back(&entry.second);
  // The map runs in path order; sorting by order restores the order of loading.
  std::sort(loaded.begin(), loaded.end(), [](const LoadedModule* a, const LoadedModule* b) { return a->order < b->order; });
  std::vector<OdRxModule*> result;
  for (const LoadedModule* module : loaded)
    result.push_back(module->module);
  return result;
}

void OdRxDynamicLinker::sendAppMessage(unsigned message, void* packet) {
  std::vector<std::pair<unsigned, void*>> libraries;
  for (const auto& entry : m_modules)
    libraries.emplace_back(entry.second.order, entry.second.library);
  // Pairs compare by their first part, so messages go out in load order. The handles were gathered
  // beforehand, so an entry point that loads a module doesn't disturb a walk of the map.
  std::sort(libraries.begin(), libraries.end());
  for (const auto& library : libraries) {
    auto entry = reinterpret_cast<EntryPointFunc>(GetProcAddress(static_cast<HMODULE>(library.second), "qvrxEntryPoint"));
    if (!entry)
      entry = reinterpret_cast<EntryPointFunc>(GetProcAddress(static_cast<HMODULE>(library.second), "acrxEntryPoint"));
    if (entry)
      entry(message, packet);
  }
}

void OdRxDynamicLinker::addReactor(OdRxDLinkerReactor* reactor) {
  if (reactor && std::find(m_reactors.begin(), m_reactors.end(), reactor) == m_reactors.end())
    m_reactors.push_back(reactor);
}

void OdRxDynamicLinker::removeReactor(OdRxDLinkerReactor* reactor) {
  m_reactors.erase(std::remove(m_reactors.begin(), m_reactors.end(), reactor), m_reactors.end());
}

OdRxDynamicLinker* odrxDynamicLinker() {
  static OdRxDynamicLinker instance;
  return &instance;
}
