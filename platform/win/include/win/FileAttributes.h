// Whether a file or folder exists, and which it is. Narrow names are in the
// system ANSI code page; "\\" separators are accepted.
#pragma once
#include "win/Types.h"

#define INVALID_FILE_ATTRIBUTES (static_cast<DWORD>(-1))
#define FILE_ATTRIBUTE_READONLY 0x1
#define FILE_ATTRIBUTE_DIRECTORY 0x10
#define FILE_ATTRIBUTE_NORMAL 0x80

// INVALID_FILE_ATTRIBUTES when nothing of that name exists (errno set).
QVWIN_API DWORD GetFileAttributesW(LPCWSTR fileName);
QVWIN_API DWORD GetFileAttributesA(LPCSTR fileName);
