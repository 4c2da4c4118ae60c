// Resources by type and id in a loaded module: find, load, lock and size.
// Ids are numeric (MAKEINTRESOURCEW); types are names such as L"DCL".
#pragma once
#include <cstdint>

#include "win/Types.h"

typedef void* HGLOBAL;
struct HRSRC__;
typedef HRSRC__* HRSRC;

#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(static_cast<WORD>(i))))
#define RT_BITMAP L"BITMAP"
#define IS_INTRESOURCE(name) ((reinterpret_cast<uintptr_t>(name) >> 16) == 0)

// Null when the module, the type or the id is missing, or when name is not a
// numeric id.
QVWIN_API HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
QVWIN_API HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// The bytes stay valid while the module stays loaded.
QVWIN_API LPVOID LockResource(HGLOBAL loaded);
QVWIN_API DWORD SizeofResource(HMODULE module, HRSRC resource);
