// Loads and unloads plug-in modules by the module protocol and keeps what
// the modules declare about themselves.
#pragma once
#include <map>
#include <set>

#include "oda/RxModule.h"

class QVODA_API OdRxDynamicLinker {
public:
  // Loads the module file, creates its module object and starts it
  // (message 1). Returns the loaded module (also when it was loaded
  // before), or null when the file can't be loaded or is no plug-in.
  OdRxModule* loadModule(const OdString& fileName);
  // Stops the module (message 2), deletes its module object and unloads
  // the file. False when the module is not loaded or is locked.
  bool unloadModule(const OdString& fileName);
  OdRxModule* getModule(const OdString& fileName) const;

  void unlockApplication(void* appId) { m_unlocked.insert(appId); }
  bool isApplicationLocked(void* appId) const { return !m_unlocked.count(appId); }
  void registerAppMDIAware(void* appId) { m_mdiAware.insert(appId); }
  bool isAppMDIAware(void* appId) const { return m_mdiAware.count(appId) != 0; }

private:
  struct LoadedModule {
    void* library;
    OdRxModule* module;
  };
  std::map<OdString, LoadedModule> m_modules;
  std::set<void*> m_unlocked;
  std::set<void*> m_mdiAware;
};

QVODA_API OdRxDynamicLinker* odrxDynamicLinker();
