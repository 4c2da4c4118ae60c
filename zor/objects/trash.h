// Helpers shared by the trash sources.
#ifndef ZOR_OBJECTS_TRASH_H
#define ZOR_OBJECTS_TRASH_H

#include <sys/stat.h>

#include <string>

#include "zor/trash.h"

// A relative path whose every component is a plain name: not empty, not
// "." or "..", so that joining it to a folder stays inside that folder.
bool xTrashPathIsPlain(const std::wstring &path);
// True when no component of the relative path but its last is a symbolic
// link below base, which could lead the path out of base; components that
// do not exist are fine, they cannot lead anywhere.
bool xTrashPathStaysInside(const std::wstring &base, const std::wstring &path);
// The status of the item itself, a symbolic link not followed; false with
// errno set.
bool xTrashLstat(const std::wstring &full, struct stat *status);
// The full path of a path inside the repository's trash.
std::wstring xTrashFull(gRepository *repository, const std::wstring &path);
extern const wchar_t kTrashSource[];

// gTrashMoveInto that tells the slot it made ("xx/yyy..."), when it made one.
bool xTrashMoveInto(gRepository *repository, const wchar_t *path, std::wstring *slot);
// Removes a slot with what it holds, and its two-digit folder when emptied.
void xTrashDropSlot(gRepository *repository, const std::wstring &slot);

#endif
