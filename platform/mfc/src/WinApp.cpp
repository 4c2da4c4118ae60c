/*
 * Keeps track of the current application object and stores its settings as registry values under
 * HKEY_CURRENT_USER. A profile call builds its key path from the registry key, the application
 * name and the section, then opens the key, handles one value and closes it again. Until
 * SetRegistryKey has been given a non-empty key the path stays empty, so reads return the caller's
 * default and writes return FALSE.
 */
#include "mfc/WinApp.h"

#include "win/Registry.h"

namespace {

CWinApp* g_app = nullptr;

// Registry key Demo, application Viewer and section Window give Software\Demo\Viewer\Window. A
// null section gives an empty path, which callers treat as having no storage.
std::wstring sectionKey(const CWinApp& app, const wchar_t* section) {
  std::wstring key = app.ProfileKey();
  return key.empty() || !section ? std::wstring() : key + L"\\" + section;
}

}  // namespace

CWinApp::CWinApp(const wchar_t* appName) : m_appName(appName ? appName : L""), m_previous(g_app) {
  g_app = this;
}

// Restoring m_previous relies on objects going in the reverse order of their construction.
CWinApp::~CWinApp() {
  if (g_app == this)
    g_app = m_previous;
}

void CWinApp::SetRegistryKey(const wchar_t* key) {
  m_registryKey = key ? key : L"";
}

std::wstring CWinApp::ProfileKey() const {
  return m_registryKey.empty() ? std::wstring() : L"Software\\" + m_registryKey + L"\\" + m_appName;
}

UINT CWinApp::GetProfileInt(const wchar_t* section, const wchar_t* entry, int defaultValue) const {
  std::wstring key = sectionKey(*this, section);
  HKEY open = nullptr;
  if (key.empty() || RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &open) != ERROR_SUCCESS)
    return static_cast<UINT>(defaultValue);
  // The buffer holds four bytes, so a longer value fails the query and yields the default, as does
  // a value of another type.
  DWORD value = 0, type = 0, size = sizeof value;
  LONG read = RegQueryValueExW(open, entry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(open);
  return read == ERROR_SUCCESS && type == REG_DWORD ? value : static_cast<UINT>(defaultValue);
}

BOOL CWinApp::WriteProfileInt(const wchar_t* section, const wchar_t* entry, int value) {
  std::wstring key = sectionKey(*this, section);
  HKEY open = nullptr;
  if (key.empty() || !entry ||
      RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &open, nullptr) !=
          ERROR_SUCCESS)
    return FALSE;
  DWORD stored = static_cast<DWORD>(value);
  LONG written = RegSetValueExW(open, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored), sizeof stored);
  RegCloseKey(open);
  return written == ERROR_SUCCESS;
}

std::wstring CWinApp::GetProfileString(const wchar_t* section, const wchar_t* entry,
                                       const wchar_t* defaultValue) const {
  const std::wstring fallback = defaultValue ? defaultValue : L"";
  std::wstring key = sectionKey(*this, section);
  HKEY open = nullptr;
  if (key.empty() || RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &open) != ERROR_SUCCESS)
    return fallback;
  DWORD type = 0, size = 0;
  std::wstring text;
  if (RegQueryValueExW(open, entry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
    // size counts bytes, and the extra element ends text that was stored without a terminator.
    // With a two-byte wchar_t, a stored "abc" takes 8 bytes and gets 5 elements.
    std::wstring buffer(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(open, entry, nullptr, &type, reinterpret_cast<BYTE*>(&buffer[0]), &size) == ERROR_SUCCESS)
      text = buffer.c_str();
    else
      type = REG_NONE;
  }
  RegCloseKey(open);
  return type == REG_SZ ? text : fallback;
}

BOOL CWinApp::WriteProfileString(const wchar_t* section, const wchar_t* entry, const wchar_t* value) {
  std::wstring key = sectionKey(*this, section);
  if (key.empty())
    return FALSE;
  // A null entry deletes the whole section with its subkeys; a section that does not exist counts
  // as deleted.
  if (!entry) {
    LONG deleted = RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    return deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND;
  }
  HKEY open = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &open, nullptr) !=
      ERROR_SUCCESS)
    return FALSE;
  const std::wstring text = value ? value : L"";
  // The registry wants the length in bytes with the terminator included.
  LONG written = RegSetValueExW(open, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(open);
  return written == ERROR_SUCCESS;
}

CWinApp* AfxGetApp() {
  return g_app;
}

BOOL AfxOleInit() {
  return TRUE;
}

void AfxEnableControlContainer() {}
