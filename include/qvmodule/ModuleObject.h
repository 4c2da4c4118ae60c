// The module object that every plug-in module (".qmx") carries: the host's
// module loader creates it through odrxCreateModuleObject and starts and
// stops the module through it. Place QV_DEFINE_MODULE_OBJECT() in exactly
// one source file of each module.
#pragma once
#include <new>

#include "oda/RxModule.h"
#include "win/Module.h"

#define QVMODULE_EXPORT extern "C" __attribute__((visibility("default")))

typedef int (*QvrxEntryPointFunc)(unsigned message, void* packet);

// Hands the host's start and stop to the module's entry routine.
class Arx2DrxModule : public OdRxExtendModule {
public:
  ~Arx2DrxModule() override { m_entryPoint = nullptr; }
  void addRef() override {}
  void release() override {}
  void initApp() override { callEntryPoint(1, this); }
  void uninitApp() override { callEntryPoint(2, this); }

  // Finds the entry routine on first use ("qvrxEntryPoint", else the older
  // "acrxEntryPoint"); 3 while the module exports neither.
  virtual int callEntryPoint(unsigned message, void* packet) {
    if (!m_entryPoint) {
      auto module = static_cast<HMODULE>(sysData());
      if (module) {
        FARPROC found = GetProcAddress(module, "qvrxEntryPoint");
        if (!found)
          found = GetProcAddress(module, "acrxEntryPoint");
        m_entryPoint = reinterpret_cast<QvrxEntryPointFunc>(found);
      }
    }
    return m_entryPoint ? m_entryPoint(message, packet) : 3;
  }

protected:
  QvrxEntryPointFunc m_entryPoint = nullptr;
};

// The module's one module object, or null.
inline OdRxModule* g_qvModuleObject = nullptr;

template <class T>
class OdRxWin32Module : public T {
public:
  explicit OdRxWin32Module(HINSTANCE moduleHandle) : m_moduleHandle(moduleHandle) {}

  // The host's references never end the object; deleteModule does.
  void addRef() override { ++m_refCount; }
  void release() override { --m_refCount; }
  long numRefs() const override { return m_refCount; }
  void* sysData() override { return m_moduleHandle; }
  void deleteModule() override {
    g_qvModuleObject = nullptr;
    delete this;
  }
  OdString moduleName() const override {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(static_cast<HMODULE>(m_moduleHandle), path, MAX_PATH);
    return OdString(path);
  }

private:
  int32_t m_refCount = 0;
  HINSTANCE m_moduleHandle;
};

typedef OdRxWin32Module<Arx2DrxModule> QvModuleObject;

// Returns the module's object, creating it on the first call; the creating
// call takes the instance handle out of the host's variable.
inline OdRxModule* qvCreateModuleObject(void* instanceVariable) {
  if (g_qvModuleObject)
    return g_qvModuleObject;
  auto* variable = static_cast<HINSTANCE*>(instanceVariable);
  HINSTANCE instance = variable ? *variable : nullptr;
  if (variable)
    *variable = nullptr;
  void* memory = odrxAlloc(sizeof(QvModuleObject));
  if (!memory)
    return nullptr;
  g_qvModuleObject = ::new (memory) QvModuleObject(instance);
  return g_qvModuleObject;
}

#define QV_DEFINE_MODULE_OBJECT()                                                        \
  QVMODULE_EXPORT OdRxModule* odrxCreateModuleObject(void* instanceVariable) {           \
    return qvCreateModuleObject(instanceVariable);                                      \
  }                                                                                      \
  QVMODULE_EXPORT void odrxGetAPIVersion(int& major, int& minor, int& build1, int& build2) { \
    major = 3;                                                                           \
    minor = 5;                                                                           \
    build1 = 0;                                                                          \
    build2 = 0;                                                                          \
  }
