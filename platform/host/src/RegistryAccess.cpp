/*
 * Wraps one registry key, for reading in one class and for creating and writing in the other. A
 * constructor that can't open its key leaves a null handle instead of failing, and each getter and
 * setter tests that handle first, so callers see an empty string or false.
 */
#include "host/RegistryAccess.h"

#include <vector>

CQdUiRegistryAccess::CQdUiRegistryAccess(HKEY root, const wchar_t* path) {
  if (RegOpenKeyExW(root, path, 0, KEY_READ, &m_key) != ERROR_SUCCESS)
    m_key = nullptr;
}

CQdUiRegistryAccess::~CQdUiRegistryAccess() {
  if (m_key)
    RegCloseKey(m_key);
}

std::wstring CQdUiRegistryAccess::GetString(const wchar_t* name) const {
  DWORD type = REG_NONE, size = 0;
  if (!m_key || RegQueryValueExW(m_key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return std::wstring();
  // The size is in bytes and stored text may lack its terminator, so one zeroed element is added:
  // with a two-byte wchar_t, 10 bytes give 6 elements and the last stays zero.
  std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
  if (RegQueryValueExW(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS)
    return std::wstring();
  return text.data();
}

bool CQdUiRegistryAccess::GetDWord(const wchar_t* name, DWORD& value) const {
  // Reads into a local, so the caller's value keeps its default when this returns false.
  DWORD type = REG_NONE, read = 0, size = sizeof read;
  if (!m_key || RegQueryValueExW(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(&read), &size) != ERROR_SUCCESS ||
      type != REG_DWORD)
    return false;
  value = read;
  return true;
}

CQdUiRegistryWriteAccess::CQdUiRegistryWriteAccess(HKEY root, const wchar_t* path) {
  if (RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key, nullptr) != ERROR_SUCCESS)
    m_key = nullptr;
}

bool CQdUiRegistryWriteAccess::SetString(const wchar_t* name, const wchar_t* value) {
  std::wstring text = value ? value : L"";
  // The byte count includes the terminator.
  return m_key && RegSetValueExW(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool CQdUiRegistryWriteAccess::SetDWord(const wchar_t* name, DWORD value) {
  return m_key && RegSetValueExW(m_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
                      ERROR_SUCCESS;
}
