// The index handle, shared by the sources that work on a working index.
#ifndef ZOR_OBJECTS_INDEX_H
#define ZOR_OBJECTS_INDEX_H

#include <git2.h>

#include <string>
#include <vector>

#include "zor/file.h"
#include "zor/index.h"
#include "zor/notify.h"

struct gIndex {
    git_index *git;
    gRepository *repository; // borrowed; NULL for a bare in-memory index
    gFlock *lock;            // held on the index file while the handle lives
};

// Asks whether to retry, skip or cancel when a path cannot be moved away:
// the chosen button (1 retry, 2 skip, 3 cancel), -1 without a receiver.
int xIndexRetryOrSkip(gNotify *notify, const wchar_t *path);

// gIndexFixupGitkeep that adds to made the markers it had to create
// (relative paths), so that a failed operation can take them away.
bool xIndexFixupGitkeep(gIndex *index, const wchar_t *path, std::vector<std::wstring> *made);

#endif
