/*
 * Reads and writes single values under the user's profile key. The constructor opens the key once
 * and the destructor closes it; between them a null handle stands for a failed open, and the
 * methods test it before they call the registry. The readers fill a local first and assign the
 * caller's variable last, which is what leaves it untouched on failure.
 */
#include "core/ProfileKey.h"

#include <cmath>
#include <cwchar>
#include <vector>

#include "host/Host.h"
#include "win/Registry.h"

namespace {

// In bytes with the terminator: 2047 characters of two bytes each.
const DWORD kLongestText = 4096;

}  // namespace

CProfileKey::CProfileKey(bool forWrite) {
  const OdString path = OdString(qvrxProductKey()) + L"\\Profiles";
  HKEY key = nullptr;
  const LONG opened =
      forWrite ? RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key,
                                 nullptr)
               : RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key);
  m_key = opened == ERROR_SUCCESS ? key : nullptr;
}

CProfileKey::~CProfileKey() {
  if (m_key)
    RegCloseKey(m_key);
}

bool CProfileKey::readText(const wchar_t* name, std::wstring& text) const {
  DWORD type = 0, size = 0;
  // The first query fetches type and size alone, so that the buffer can be sized and odd sizes
  // refused.
  if (!m_key || RegQueryValueExW(m_key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ) || size < sizeof(wchar_t) || size > kLongestText ||
      size % sizeof(wchar_t) != 0)
    return false;
  std::vector<wchar_t> buffer(size / sizeof(wchar_t));
  if (RegQueryValueExW(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) != ERROR_SUCCESS ||
      buffer.back() != L'\0')
    return false;
  text = buffer.data();
  return true;
}

bool CProfileKey::readDword(const wchar_t* name, DWORD& value) const {
  DWORD type = 0, read = 0, size = sizeof read;
  if (!m_key || RegQueryValueExW(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(&read), &size) != ERROR_SUCCESS ||
      type != REG_DWORD)
    return false;
  value = read;
  return true;
}

bool CProfileKey::readNumber(const wchar_t* name, double& value) const {
  std::wstring text;
  if (!readText(name, text))
    return false;
  // Trailing text is ignored: "12abc" gives 12, while "1e999" overflows to infinity and is refused
  // below.
  const double read = wcstod(text.c_str(), nullptr);
  if (!std::isfinite(read))
    return false;
  value = read;
  return true;
}

void CProfileKey::writeText(const wchar_t* name, const OdString& text) const {
  // The size counts the terminator, which readText insists on: "abc" is stored as 8 bytes.
  if (m_key)
    RegSetValueExW(m_key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.getLength() + 1) * sizeof(wchar_t)));
}

void CProfileKey::writeDword(const wchar_t* name, DWORD value) const {
  if (m_key)
    RegSetValueExW(m_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}
