// The application-object framework of the plug-in modules: the host's
// messages reach one application object per module, whose base classes
// register and remove the module's custom classes, commands and LISP
// functions listed in three build-time tables.
#pragma once
#include <cstdint>
#include <vector>

#include "host/CommandStack.h"
#include "host/Lisp.h"
#include "oda/RxClass.h"
#include "oda/RxDynamicLinker.h"
#include "win/Module.h"

struct QvRxCustomClassEntry {
  OdRxClass* (*descFunction)();
  void (*initFunction)();
  bool registered;
};

struct QvRxCommandEntry {
  const wchar_t* cmdGroup;
  const wchar_t* cmdGlobalName;
  const wchar_t* cmdLocalName;
  int32_t cmdFlags;
  void (*cmdFunction)();
  OdEdUIContext* cmdUIContext;
  int cmdLocalNameId;
};

struct QvRxLispEntry {
  const wchar_t* functionName;
  int (*lispFunction)();
  bool registerFunction;
  int functionNameId;
};

// One table of each kind per module, in the order the entries were listed
// (static registrars run in definition order within a source file); null
// entries are allowed and skipped.
template <class Entry>
std::vector<Entry*>& qvModuleTable() {
  static std::vector<Entry*> table;
  return table;
}

template <class Entry>
struct QvRxTableRegistrar {
  explicit QvRxTableRegistrar(Entry* entry) { qvModuleTable<Entry>().push_back(entry); }
};

#define QV_TABLE_JOIN2(a, b) a##b
#define QV_TABLE_JOIN(a, b) QV_TABLE_JOIN2(a, b)
// Lists an entry (or nullptr) in its module's table.
#define QV_TABLE_ENTRY(EntryType, entryPointer) \
  static QvRxTableRegistrar<EntryType> QV_TABLE_JOIN(qvTableRegistrar, __LINE__)(entryPointer)

// The handle of the module this code is linked into.
static inline HINSTANCE qvThisModuleInstance() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&qvThisModuleInstance), &module);
  return module;
}

class QvRxDbxApp {
public:
  virtual int onInitApp(void* packet) {
    resourceInstance = qvThisModuleInstance();
    if (unlocked)
      odrxDynamicLinker()->unlockApplication(packet);
    if (mdiAware)
      odrxDynamicLinker()->registerAppMDIAware(packet);
    initComponents();
    bool anyRegistered = false;
    for (QvRxCustomClassEntry* entry : qvModuleTable<QvRxCustomClassEntry>()) {
      if (!entry)
        continue;
      entry->initFunction();
      entry->registered = true;
      anyRegistered = true;
    }
    if (anyRegistered)
      odrxBuildClassHierarchy();
    return 0;
  }
  virtual int onUnloadApp(void*) {
    for (QvRxCustomClassEntry* entry : qvModuleTable<QvRxCustomClassEntry>())
      if (entry && entry->registered)
        unregisterClass(entry);
    return 0;
  }
  virtual int onDefineFunctions(void*) {
    forEachLispFunction([](QvRxLispEntry* entry, const wchar_t* name, int index) {
      qvedDefun(name, index);
      if (entry->registerFunction)
        qvedRegFunc(entry->lispFunction, index);
    });
    return 0;
  }
  virtual int onUndefineFunctions(void*) {
    forEachLispFunction([](QvRxLispEntry*, const wchar_t* name, int index) { qvedUndef(name, index); });
    return 0;
  }
  virtual int onInvokeFunction(void*) {
    int code = qvedGetFunCode();
    forEachLispFunction([code](QvRxLispEntry* entry, const wchar_t*, int index) {
      if (index == code && entry->lispFunction)
        entry->lispFunction();
    });
    return 0;
  }
  virtual int onHostMsg6(void*) { return 0; }
  virtual int onHostMsg7(void*) { return 0; }
  virtual int onHostMsg8(void*) { return 0; }
  virtual int onHostMsg9(void*) { return 0; }
  virtual int onHostMsg10(void*) { return 0; }
  virtual int onHostMsg11(void*) { return 0; }
  virtual int onHostMsg12(void*) { return 0; }
  virtual int onHostMsg13(void*) { return 0; }
  virtual int onHostMsg14(void*) { return 0; }
  virtual int onHostMsg15(void*) { return 0; }
  virtual int onNullMsg(void*) { return 0; }
  virtual void initComponents() = 0;

  HINSTANCE resourceInstance = nullptr;
  bool unlocked = true;
  bool mdiAware = true;

protected:
  // A resource text of the module, 132 characters at most.
  struct ShortText {
    wchar_t text[132];
  };
  ShortText loadText(int id) const {
    ShortText result{};
    LoadStringW(resourceInstance, static_cast<UINT>(id), result.text, 132);
    return result;
  }

private:
  // Derived classes go before their base, whatever the table order.
  static void unregisterClass(QvRxCustomClassEntry* entry) {
    OdRxClass* rxClass = entry->descFunction();
    for (QvRxCustomClassEntry* other : qvModuleTable<QvRxCustomClassEntry>())
      if (other && other != entry && other->registered && other->descFunction()->myParent() == rxClass)
        unregisterClass(other);
    deleteOdRxClass(rxClass);
    entry->registered = false;
  }

  template <class Visit>
  void forEachLispFunction(Visit visit) const {
    int index = 0;
    for (QvRxLispEntry* entry : qvModuleTable<QvRxLispEntry>()) {
      if (!entry)
        continue;
      ShortText name = loadText(entry->functionNameId);
      visit(entry, entry->functionName ? entry->functionName : name.text, index++);
    }
  }
};

class QvRxArxApp : public QvRxDbxApp {
public:
  int onInitApp(void* packet) override {
    QvRxDbxApp::onInitApp(packet);
    for (QvRxCommandEntry* entry : qvModuleTable<QvRxCommandEntry>()) {
      if (!entry)
        continue;
      ShortText local = loadText(entry->cmdLocalNameId);
      HINSTANCE resources = (entry->cmdFlags & 0x200000) ? nullptr : resourceInstance;
      odedRegCmds()->addCommand(entry->cmdGroup, entry->cmdGlobalName,
                                entry->cmdLocalName ? entry->cmdLocalName : local.text, entry->cmdFlags,
                                entry->cmdFunction, entry->cmdUIContext, -1, resources, nullptr);
    }
    return 0;
  }
  int onUnloadApp(void* packet) override {
    QvRxDbxApp::onUnloadApp(packet);
    for (QvRxCommandEntry* entry : qvModuleTable<QvRxCommandEntry>())
      if (entry)
        odedRegCmds()->removeCmd(entry->cmdGroup, entry->cmdGlobalName);
    return 0;
  }
};

// Hands a host message to the operation of the application object that
// serves it; 0 without a call for any other message.
inline int qvDispatchAppMessage(QvRxDbxApp& app, unsigned message, void* packet) {
  switch (message) {
    case 0: return app.onNullMsg(packet);
    case 1: return app.onInitApp(packet);
    case 2: return app.onUnloadApp(packet);
    case 3: return app.onDefineFunctions(packet);
    case 4: return app.onUndefineFunctions(packet);
    case 5: return app.onInvokeFunction(packet);
    case 6: return app.onHostMsg6(packet);
    case 7: return app.onHostMsg7(packet);
    case 8: return app.onHostMsg8(packet);
    case 9: return app.onHostMsg9(packet);
    case 10: return app.onHostMsg10(packet);
    case 11: return app.onHostMsg11(packet);
    case 12: return app.onHostMsg12(packet);
    case 13: return app.onHostMsg13(packet);
    case 14: return app.onHostMsg14(packet);
    case 15: return app.onHostMsg15(packet);
    default: return 0;
  }
}

// The module's application object and its exported entry routine; in
// exactly one source file of the module.
#define QV_IMPLEMENT_ENTRY_POINT(AppClass)                                       \
  static AppClass qvTheApp;                                                      \
  extern "C" __attribute__((visibility("default"))) int qvrxEntryPoint(unsigned message, void* packet) { \
    return qvDispatchAppMessage(qvTheApp, message, packet);                      \
  }
