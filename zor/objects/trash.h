// Helpers shared by the trash sources.
#ifndef ZOR_OBJECTS_TRASH_H
#define ZOR_OBJECTS_TRASH_H

#include <string>

#include "zor/trash.h"

// A relative path whose every component is a plain name: not empty, not
// "." or "..", so that joining it to a folder stays inside that folder.
bool xTrashPathIsPlain(const std::wstring &path);
// The full path of a path inside the repository's trash.
std::wstring xTrashFull(gRepository *repository, const std::wstring &path);
extern const wchar_t kTrashSource[];

#endif
