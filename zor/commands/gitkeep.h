// The folder placeholder ".gitkeep": how commands hide it from the caller
// and how a folder path given to a command stands for it.
#ifndef ZOR_COMMANDS_GITKEEP_H
#define ZOR_COMMANDS_GITKEEP_H

#include <string>

#include "zor/pathspec.h"

extern const wchar_t kGitkeep[]; // ".gitkeep"

// Whether the last eight characters are the placeholder name, in any case.
bool xGitkeepEndsWith(const std::wstring &path);
// The path without a trailing placeholder name: a placeholder path becomes
// its folder path ending in "/". Empty for NULL.
std::wstring xGitkeepStrip(const wchar_t *path);
// A folder path (ending in "/") becomes its placeholder path; other paths
// stay as they are.
std::wstring xGitkeepPlaceholder(const wchar_t *path);

// An exact path spec of the paths (with folder paths turned into their
// placeholders when asked), carrying the notify table; NULL on failure.
gPathSpec *xCommandExactSpec(size_t count, const wchar_t *const *paths, bool placeholders, gNotify *notify);

#endif
