// The host's folders and path helpers.
#pragma once
#include <string>

#include "host/Export.h"

// The host's application-data folder ($QV_HOME/AppData, made when missing;
// the roaming flag chooses nothing here), with a trailing backslash. RTERROR
// when it does not fit the buffer of `size` characters.
QVHOST_API int qvutGetAppDataDir(wchar_t* path, int size, bool roaming);
// Joins a folder and a relative path with one backslash. RTERROR when the
// result does not fit.
QVHOST_API int qvutCombinePath(wchar_t* result, int size, const wchar_t* folder, const wchar_t* relative);

// The user's documents folder ($QV_HOME/Documents, made when missing),
// without a trailing backslash. RTERROR when it does not fit.
QVHOST_API int qvutGetUserDocumentDir(wchar_t* path, int size);
// The host's support folder ($QV_HOME/Support), where files that commands
// look up by name are kept.
QVHOST_API std::wstring qvutSupportFolder();
// Looks a file up by name: a name with a folder part as it stands, else in
// the current folder, the current drawing's folder and then the support
// folder (names ignore case). RTNORM with the full path found; RTERROR when
// there is none or it does not fit the buffer of `size` characters.
QVHOST_API int qvedFindFile(const wchar_t* name, wchar_t* result, int size);
