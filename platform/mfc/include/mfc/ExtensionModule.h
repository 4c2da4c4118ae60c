// Extension modules: a library that shares the application's MFC enters
// its resources into the application's resource chain, where dialog
// templates are looked for after the current resource module. A library
// whose resources are not exported by name hands its template table over
// directly.
#pragma once
#include <vector>

#include "mfc/MessageMap.h"
#include "res/DialogTemplate.h"

struct QVMFC_API AFX_EXTENSION_MODULE {
  bool bInitialized = false;
  HMODULE hModule = nullptr;
  HINSTANCE hResource = nullptr;
  const QvResDialogTable* dialogs = nullptr;
};

// False for a null module.
QVMFC_API bool AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module,
                                      const QvResDialogTable* dialogs = nullptr);
// Takes the module's resources out of the chain.
QVMFC_API void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state);

// One link of the resource chain; the chain owns it from construction
// until AfxTermExtensionModule.
class QVMFC_API CDynLinkLibrary : public CCmdTarget {
  DECLARE_DYNAMIC(CDynLinkLibrary)

public:
  explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state);
  ~CDynLinkLibrary() override;
  CDynLinkLibrary(const CDynLinkLibrary&) = delete;
  CDynLinkLibrary& operator=(const CDynLinkLibrary&) = delete;

  HMODULE m_hModule;
  HINSTANCE m_hResource;
  const QvResDialogTable* m_dialogs;
};

// A library's own template table entered into the chain for as long as
// the object lives: a static of the library, so that the table is found
// from load to unload whatever module is current.
class QVMFC_API CTemplateRegistration {
public:
  explicit CTemplateRegistration(const QvResDialogTable& table);
  ~CTemplateRegistration();
  CTemplateRegistration(const CTemplateRegistration&) = delete;
  CTemplateRegistration& operator=(const CTemplateRegistration&) = delete;

private:
  AFX_EXTENSION_MODULE m_module;
};

// The resource modules of the chain, in its order.
QVMFC_API std::vector<HINSTANCE> AfxResourceChain();
// The template in the current resource module, else along the chain.
QVMFC_API const QvResDialog* AfxFindDialogTemplate(UINT id);
