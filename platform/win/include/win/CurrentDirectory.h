// The process's current directory, as the system reads it: a narrow form in
// the system ANSI code page and a wide form.
#pragma once
#include "win/Types.h"

// Returns the characters written without the terminator; when the buffer is
// too small, nothing is written and the size needed with the terminator is
// returned. 0 on failure.
QVWIN_API DWORD GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer);
QVWIN_API DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
