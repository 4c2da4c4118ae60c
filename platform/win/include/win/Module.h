// Module calls: ".dll" and ".qmx" names are resolved in the program folder
// and loaded with dlopen(RTLD_NOW | RTLD_LOCAL).
#pragma once
#include "win/Types.h"

#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x2
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x4

QVWIN_API HMODULE LoadLibraryW(LPCWSTR fileName);
QVWIN_API BOOL FreeLibrary(HMODULE module);
QVWIN_API FARPROC GetProcAddress(HMODULE module, const char* procName);
QVWIN_API HMODULE GetModuleHandleW(LPCWSTR moduleName);
QVWIN_API BOOL GetModuleHandleExW(DWORD flags, LPCWSTR moduleNameOrAddress, HMODULE* module);
QVWIN_API DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);
QVWIN_API int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax);
