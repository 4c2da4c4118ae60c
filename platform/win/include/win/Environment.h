// Environment variables, their names ignoring case as on Windows.
// USERPROFILE falls back to $HOME, the Linux user's profile folder.
#pragma once
#include <string>

#include "win/Error.h"

// The length copied (without the terminator), or the size needed with it
// when the buffer is too small; 0 and ERROR_ENVVAR_NOT_FOUND when unset.
QVWIN_API DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);

// The languages the process prefers for its user interface, by name
// ("zh-CN"), first the most preferred; a list separated by ";" stands for
// Windows' double-null-terminated one. TRUE.
QVWIN_API BOOL SetProcessPreferredUILanguages(const wchar_t* languages);
QVWIN_API std::wstring processPreferredUILanguages();
