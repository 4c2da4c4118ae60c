/*
 * Keeps per-user settings in the registry under HKEY_CURRENT_USER and builds the key path of the
 * current profile. One method reads a DWORD through the Win32 calls, while the other two go
 * through CQvEdRegistry. Results are Win32 status codes cast to int, so zero means success.
 */
#include <cwchar>

#include "host/Host.h"
#include "sharedkit/EdRegistry.h"
#include "verbhub3d/ThrDimenComnFun.h"

int CTvThrDimenComnFun::ReadCurSetupParamFromReg(const wchar_t* keyPath, const wchar_t* valueName, DWORD& value) {
  HKEY key = nullptr;
  LONG result = RegOpenKeyExW(HKEY_CURRENT_USER, keyPath, 0, KEY_READ | KEY_WRITE, &key);
  if (result != ERROR_SUCCESS)
    return static_cast<int>(result);
  DWORD read = 0, type = REG_NONE, size = sizeof read;
  // A missing value or one of another type leaves the caller's variable untouched, and the method
  // still returns ERROR_SUCCESS. Callers therefore put their default in it beforehand.
  if (RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(&read), &size) == ERROR_SUCCESS &&
      type == REG_DWORD)
    value = read;
  RegCloseKey(key);
  return ERROR_SUCCESS;
}

int CTvThrDimenComnFun::WriteCurSetupParamToReg(CQvEdRegistry& key, const wchar_t* keyPath, const wchar_t* valueName,
                                                int value) {
  LONG result = key.create(HKEY_CURRENT_USER, keyPath);
  if (result != ERROR_SUCCESS)
    return static_cast<int>(result);
  // Stored as a flag: 1 stays 1, and any other number, such as 2 or -1, becomes 0.
  result = key.setDWord(valueName, value == 1 ? 1 : 0);
  key.close();
  return static_cast<int>(result);
}

int CTvThrDimenComnFun::GetCurrentRegistryPath(std::wstring& path) {
  wchar_t profiles[512];
  swprintf(profiles, 512, L"%ls\\Profiles", qvrxProductKey());
  CQvEdRegistry registry;
  LONG result = registry.open(HKEY_CURRENT_USER, profiles);
  if (result != ERROR_SUCCESS)
    return static_cast<int>(result);
  wchar_t profile[260];
  registry.getString(L" ", L"", profile, 260);
  path = registry.path() + L"\\" + profile;
  return ERROR_SUCCESS;
}
