// Working-folder helpers shared with the tree checkout.
#ifndef ZOR_OBJECTS_WORKDIR_H
#define ZOR_OBJECTS_WORKDIR_H

#include <cwchar>

// Removes a folder that holds no files, empty subfolders with it; false
// when it holds a file or cannot be removed.
bool xWorkdirRemoveEmptyDir(const wchar_t *full);

#endif
