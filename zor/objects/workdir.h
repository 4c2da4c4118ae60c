// Working-folder helpers shared with the tree checkout.
#ifndef ZOR_OBJECTS_WORKDIR_H
#define ZOR_OBJECTS_WORKDIR_H

#include <cwchar>
#include <string>

#include "zor/repository.h"

// Removes a folder that holds no files, empty subfolders with it; false
// when it holds a file or cannot be removed.
bool xWorkdirRemoveEmptyDir(const wchar_t *full);

// 1 for a file or link, 2 for a folder, 0 for nothing there, -1 (raised)
// when the path cannot be examined: a lack of memory is no "nothing there".
int xWorkdirEntryKind(const wchar_t *full);

// gWorkdirDrop and gWorkdirRemoveObstacle that tell the trash slot of what
// they moved into the trash (left alone when nothing went there).
bool xWorkdirDrop(gRepository *repository, const wchar_t *path, std::wstring *slot);
bool xWorkdirRemoveObstacle(gRepository *repository, const wchar_t *path, bool toTrash, std::wstring *slot);

// A path that a caller gives relative to the working folder: true when it
// names something inside it. An absolute path, a ".." component or a
// symbolic link on the way (the last component of a file path may be a
// link: it is moved or staged as the link) leave the working copy and are
// refused with invalid arguments; an empty path names the working folder.
bool xWorkdirPathInside(gRepository *repository, const wchar_t *path);

// The same for every path of an exact-path spec; patterns match only what
// lies inside, so other specs pass.
bool xWorkdirSpecInside(gRepository *repository, const struct gPathSpec *spec);

#endif
