// The host's folders and path helpers.
#pragma once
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
// Looks for a file: the name as given, and a bare file name also in the
// current drawing's folder (the host keeps no other support paths). RTNORM with
// the full path found, RTERROR when it is not found or does not fit.
QVHOST_API int qvedFindFile(const wchar_t* name, wchar_t* result, int size);
