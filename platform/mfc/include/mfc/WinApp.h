// The application object of a dialog program: its start (InitInstance, which
// the program's main calls) and its settings. With a registry key set, the
// settings live under HKEY_CURRENT_USER\Software\<key>\<application name>,
// one subkey per section; without one, nothing is kept.
#pragma once
#include <string>

#include "mfc/MessageMap.h"

class QVMFC_API CWinApp : public CCmdTarget {
public:
  // The application name names the settings' key (the program's name).
  explicit CWinApp(const wchar_t* appName);
  ~CWinApp() override;
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual BOOL InitInstance() { return TRUE; }

  void SetRegistryKey(const wchar_t* key);
  UINT GetProfileInt(const wchar_t* section, const wchar_t* entry, int defaultValue) const;
  BOOL WriteProfileInt(const wchar_t* section, const wchar_t* entry, int value);
  std::wstring GetProfileString(const wchar_t* section, const wchar_t* entry,
                                const wchar_t* defaultValue = L"") const;
  // With a null entry the whole section goes.
  BOOL WriteProfileString(const wchar_t* section, const wchar_t* entry, const wchar_t* value);

  // "Software\<key>\<application name>"; empty without a registry key.
  std::wstring ProfileKey() const;

  std::wstring m_appName;
  std::wstring m_registryKey;

private:
  CWinApp* m_previous;
};

// The application object constructed last (the one before it again once
// it goes).
QVMFC_API CWinApp* AfxGetApp();
// OLE needs nothing here: always succeeds.
QVMFC_API BOOL AfxOleInit();
QVMFC_API void AfxEnableControlContainer();

// The shell manager: nothing to manage headless.
class QVMFC_API CShellManager {};
