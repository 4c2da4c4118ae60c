// Loads and unloads plug-in modules by the module protocol and keeps what
// the modules declare about themselves. A module is known by the file it
// was loaded from: a name, a path, or a path in other letter case that
// reaches the same loaded file names the same module.
#pragma once
#include <map>
#include <set>
#include <vector>

#include "oda/RxModule.h"

// Told about modules coming and going, on the thread that loads them.
class QVODA_API OdRxDLinkerReactor {
public:
  virtual ~OdRxDLinkerReactor() = default;
  virtual void rxAppLoaded(OdRxModule*) {}
  // Before the module's unload message.
  virtual void rxAppWillBeUnloaded(OdRxModule*) {}
  // After the file has gone; the name is the module's full path.
  virtual void rxAppUnloaded(const OdString&) {}
};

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
  // The loaded modules in load order.
  std::vector<OdRxModule*> modules() const;
  // Hands an application message to the entry routine of every loaded
  // module, in load order (the host's tabbed dialogs use 14 and 15).
  void sendAppMessage(unsigned message, void* packet);

  void unlockApplication(void* appId) { m_unlocked.insert(appId); }
  bool isApplicationLocked(void* appId) const { return !m_unlocked.count(appId); }
  void registerAppMDIAware(void* appId) { m_mdiAware.insert(appId); }
  bool isAppMDIAware(void* appId) const { return m_mdiAware.count(appId) != 0; }

  void addReactor(OdRxDLinkerReactor* reactor);
  void removeReactor(OdRxDLinkerReactor* reactor);

private:
  struct LoadedModule {
    void* library;
    OdRxModule* module;
    unsigned order;
  };
  // The entry of the loaded file that the name reaches, or end().
  std::map<OdString, LoadedModule>::const_iterator find(const OdString& fileName) const;

  std::map<OdString, LoadedModule> m_modules;
  unsigned m_nextOrder = 0;
  std::set<void*> m_unlocked;
  std::set<void*> m_mdiAware;
  std::vector<OdRxDLinkerReactor*> m_reactors;
};

QVODA_API OdRxDynamicLinker* odrxDynamicLinker();
