// A text of any length from the command line.
#pragma once
#include <string>

#include "host/Export.h"

// Spaces are taken whatever allowBlanks says (the host reads a whole input
// line); Enter gives RTNORM with an empty text. RTCAN on Escape.
QVHOST_API int qvedGetFullString(int allowBlanks, const wchar_t* prompt, std::wstring& result);
