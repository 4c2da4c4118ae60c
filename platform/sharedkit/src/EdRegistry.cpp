#include "sharedkit/EdRegistry.h"

#include <cwchar>
#include <vector>

CQvEdRegistry::~CQvEdRegistry() {
  close();
}

LONG CQvEdRegistry::open(HKEY root, const wchar_t* path) {
  close();
  LONG result = RegOpenKeyExW(root, path, 0, KEY_READ | KEY_WRITE, &m_key);
  if (result != ERROR_SUCCESS)
    m_key = nullptr;
  m_path = path ? path : L"";
  return result;
}

LONG CQvEdRegistry::create(HKEY root, const wchar_t* path) {
  close();
  LONG result = RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key, nullptr);
  if (result != ERROR_SUCCESS)
    m_key = nullptr;
  m_path = path ? path : L"";
  return result;
}

void CQvEdRegistry::close() {
  if (m_key)
    RegCloseKey(m_key);
  m_key = nullptr;
}

void CQvEdRegistry::getString(const wchar_t* name, const wchar_t* defaultText, wchar_t* buffer, DWORD chars) const {
  if (!buffer || chars == 0)
    return;
  std::vector<wchar_t> text(chars + 1, L'\0');
  DWORD type = REG_NONE, size = static_cast<DWORD>(chars * sizeof(wchar_t));
  bool found = m_key && RegQueryValueExW(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) ==
                            ERROR_SUCCESS && type == REG_SZ;
  wcsncpy(buffer, found ? text.data() : (defaultText ? defaultText : L""), chars - 1);
  buffer[chars - 1] = L'\0';
}

LONG CQvEdRegistry::setDWord(const wchar_t* name, DWORD value) {
  if (!m_key)
    return ERROR_INVALID_HANDLE;
  return RegSetValueExW(m_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}
