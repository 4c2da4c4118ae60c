/*
 * Reads and writes typed registry values through one key handle that the object owns. A key is
 * opened by open, create, GetCurrentProfileKeyEx or the parent's openSubKey; each closes the
 * handle held before, and the destructor closes the last one. Without an open key the getters
 * return the caller's default and the setters return ERROR_INVALID_HANDLE, so callers may skip
 * checking the open itself.
 */
#include "sharedkit/EdRegistry.h"

#include "host/Host.h"

#include <cmath>
#include <cstring>
#include <cwchar>
#include <vector>

CQvEdRegistry::~CQvEdRegistry() {
  close();
}

LONG CQvEdRegistry::open(HKEY root, const wchar_t* path) {
  close();
  LONG result = RegOpenKeyExW(root, path, 0, KEY_READ | KEY_WRITE, &m_key);
  // m_key is either null or an open key; the other methods test for nothing else.
  if (result != ERROR_SUCCESS)
    m_key = nullptr;
  m_path = path ? path : L"";
  return result;
}

// Unlike open, this makes the key when it is missing.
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
  // One more character than the registry may fill, all zero, so that a value stored without its
  // terminator still ends.
  std::vector<wchar_t> text(chars + 1, L'\0');
  // A value that does not fit gives the default and is not cut short: with chars at 4 there are 8
  // bytes, enough for "abc" and its terminator, while "abcd" needs 10.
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

LONG CQvEdRegistry::setString(const wchar_t* name, const wchar_t* text) {
  if (!m_key || !text)
    return ERROR_INVALID_HANDLE;
  // The size is in bytes and counts the terminator: "abc" takes (3 + 1) * 2 = 8.
  const DWORD size = static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t));
  return RegSetValueExW(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), size);
}

bool CQvEdRegistry::GetCurrentProfileKeyEx() {
  std::wstring path = std::wstring(qvrxProductKey()) + L"\\Profiles\\<<Unnamed Profile>>";
  return create(HKEY_CURRENT_USER, path.c_str()) == ERROR_SUCCESS;
}

// The subkey is created when missing. Pass another object than this one, since create closes the
// key its object holds before it uses the parent.
bool CQvEdRegistry::openSubKey(const wchar_t* name, CQvEdRegistry& subKey) const {
  if (!m_key || !name)
    return false;
  return subKey.create(m_key, name) == ERROR_SUCCESS;
}

// A number outside the range gives the default and is not clamped: with 0 to 10 allowed, a stored
// 11 is ignored. The default itself is not checked against the range.
DWORD CQvEdRegistry::GetValueDW(const wchar_t* name, DWORD defaultValue, DWORD minimum, DWORD maximum) const {
  DWORD value = 0, type = REG_NONE, size = sizeof value;
  if (!m_key || RegQueryValueExW(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value || value < minimum || value > maximum)
    return defaultValue;
  return value;
}

// Doubles are stored as their 8 raw bytes. Another type or length, or a value that is not finite,
// gives the default, as does a size below 8.
double CQvEdRegistry::GetValueD(const wchar_t* name, double defaultValue, DWORD size) const {
  double value = 0;
  DWORD type = REG_NONE, read = sizeof value;
  if (!m_key || size < sizeof value ||
      RegQueryValueExW(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &read) != ERROR_SUCCESS ||
      type != REG_BINARY || read != sizeof value || !std::isfinite(value))
    return defaultValue;
  return value;
}

// The full range is allowed, so any stored number but 0 reads as true.
bool CQvEdRegistry::GetValueB(const wchar_t* name, bool defaultValue) const {
  return GetValueDW(name, defaultValue ? 1 : 0, 0, 0xFFFFFFFF) != 0;
}

LONG CQvEdRegistry::SetValueB(const wchar_t* name, bool value) {
  return setDWord(name, value ? 1 : 0);
}

// A negative number is stored as its unsigned pattern, -1 as 0xFFFFFFFF; GetValueDW returns that
// pattern, and the reader has to cast it back.
LONG CQvEdRegistry::SetValueI(const wchar_t* name, int value) {
  return setDWord(name, static_cast<DWORD>(value));
}

LONG CQvEdRegistry::SetValueD(const wchar_t* name, double value, DWORD size) {
  if (!m_key)
    return ERROR_INVALID_HANDLE;
  if (size != sizeof value)
    return ERROR_INVALID_PARAMETER;
  return RegSetValueExW(m_key, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&value), sizeof value);
}
