/*
 * Finds the library's path from the address of one of its own functions, since a null module
 * handle would name the host's executable.
 */
#include <string>

#include "sharedkit/tvutads.h"
#include "win/Module.h"

const wchar_t* QvExUtils::GetModuleName() {
  static const std::wstring name = [] {
    HMODULE self = nullptr;
    // The reference count is left alone, so there is no handle to free.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&QvExUtils::GetModuleName), &self);
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(self, path, MAX_PATH);
    return std::wstring(path);
  }();
  // The static string keeps the returned pointer valid after the call.
  return name.c_str();
}
