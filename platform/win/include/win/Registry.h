// The registry: one JSON file per hive under $QV_HOME/registry/, typed
// values, written whole through a temporary file and a rename under the
// hive's lock file, read afresh by every call so that all processes see one
// store. Key paths ignore case.
#pragma once
#include "win/Error.h"
#include "win/Time.h"

struct HKEY__;
typedef HKEY__* HKEY;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;

// The classes root is the user's classes: HKEY_CURRENT_USER\Software\Classes.
#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000000)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002)))

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4

#define KEY_READ 0x20019
#define KEY_WRITE 0x20006
#define KEY_ALL_ACCESS 0xF003F

QVWIN_API LONG RegOpenKeyExW(HKEY root, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
QVWIN_API LONG RegCreateKeyExW(HKEY root, LPCWSTR subKey, DWORD reserved, LPWSTR className, DWORD options,
                               REGSAM access, void* security, PHKEY result, DWORD* disposition);
QVWIN_API LONG RegCloseKey(HKEY key);
// Deletes the key under root named by subKey (root itself when null) with
// its values and every subkey; ERROR_FILE_NOT_FOUND when it does not exist.
QVWIN_API LONG RegDeleteTreeW(HKEY root, LPCWSTR subKey);
// With data null, reports the type and size only. ERROR_MORE_DATA (and the
// size needed) when the buffer is too small.
QVWIN_API LONG RegQueryValueExW(HKEY key, LPCWSTR valueName, DWORD* reserved, DWORD* type, BYTE* data,
                                DWORD* size);
QVWIN_API LONG RegSetValueExW(HKEY key, LPCWSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                              DWORD size);
// Only the number of subkeys and the longest subkey name are reported;
// the other outputs are set to 0.
QVWIN_API LONG RegQueryInfoKeyW(HKEY key, LPWSTR className, DWORD* classLength, DWORD* reserved, DWORD* subKeys,
                                DWORD* maxSubKeyLength, DWORD* maxClassLength, DWORD* values,
                                DWORD* maxValueNameLength, DWORD* maxValueLength, DWORD* securityDescriptor,
                                FILETIME* lastWriteTime);
// Subkeys in the order of their names ignoring case. nameLength gives the
// buffer's size in characters and receives the name's length without the
// terminator; ERROR_MORE_DATA when it does not fit, ERROR_NO_MORE_ITEMS
// past the last.
QVWIN_API LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, DWORD* nameLength, DWORD* reserved,
                             LPWSTR className, DWORD* classLength, FILETIME* lastWriteTime);
