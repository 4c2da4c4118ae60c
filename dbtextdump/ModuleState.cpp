/*
 * Keeps the harness window in a file-level variable, and reads the guard number from the current
 * user's registry at each call, so a changed setting counts at once.
 */
#include "ModuleState.h"

#include <string>

#include "host/Host.h"
#include "win/Registry.h"

const int32_t kDefaultGuardNumber = 20121;

namespace {
HWND g_harnessWindow = nullptr;
}

HWND harnessWindow() {
  return g_harnessWindow;
}

void setHarnessWindow(HWND window) {
  g_harnessWindow = window;
}

int32_t guardNumber() {
  std::wstring keyPath = std::wstring(qvrxProductKey()) + L"\\dbtextdump";
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return kDefaultGuardNumber;
  DWORD value = 0, type = 0, size = sizeof value;
  LONG result = RegQueryValueExW(key, L"GuardNumber", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  // A missing value, or one of another type than DWORD, gives the default.
  return result == ERROR_SUCCESS && type == REG_DWORD ? static_cast<int32_t>(value) : kDefaultGuardNumber;
}
