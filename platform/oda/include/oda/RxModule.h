// The module object through which the host starts and stops a plug-in.
#pragma once
#include "oda/OdString.h"
#include "oda/RxObject.h"

class QVODA_API OdRxModule : public OdRxObject {
  ODRX_DECLARE_MEMBERS(OdRxModule);

public:
  virtual void* sysData() = 0;
  virtual void deleteModule() = 0;
  virtual void initApp() = 0;
  virtual void uninitApp() = 0;
  virtual OdString moduleName() const = 0;
};
typedef OdSmartPtr<OdRxModule> OdRxModulePtr;

// The host's extension of the module: counts the references that keep the
// module loaded.
class QVODA_API OdRxExtendModule : public OdRxModule {
public:
  void lockModule() { ++m_loadRefs; }
  void unlockModule() { --m_loadRefs; }
  int numLoadRefs() const { return m_loadRefs; }

private:
  int m_loadRefs = 0;
};

typedef OdRxModule* (*OdrxCreateModuleObjectFunc)(void* instanceVariable);
typedef void (*OdrxGetAPIVersionFunc)(int& major, int& minor, int& build1, int& build2);
