// Helpers shared by the path, folder and file code.
#ifndef ZOR_SYSTEM_PATH_H
#define ZOR_SYSTEM_PATH_H

#include <string>
#include "zor/path.h"

bool xIsPathSeparator(wchar_t c);

// Copies text into a path buffer, cut to G_PATH_MAX - 1 characters; false
// when it had to be cut.
bool xPathStore(wchar_t *dst, const std::wstring &text, size_t size = G_PATH_MAX);

// The text with every "\" turned into "/".
std::wstring xPathSlashed(const wchar_t *path);

// "." and ".." resolved without touching the file system, in "/" form. A
// ".." above the root of an absolute path is dropped; above the start of a
// relative path it stays.
std::wstring xPathLexical(const std::wstring &path);

// The path without trailing separators, the root "/" kept.
std::wstring xPathTrimmed(const std::wstring &path);

// True when the folder lists an entry besides "." and ".."; error is the
// errno of a folder that cannot be listed, else 0.
bool xDirHasEntries(const wchar_t *path, int &error);

// Forgets the application-data folder, so that the default applies again.
void xPathResetAppData();

// The UTF-8 form that the system calls take; empty when not convertible.
std::string xPathNarrow(const wchar_t *path);
std::wstring xPathWide(const char *path);

#endif
