// The index handle, shared by the sources that work on a working index.
#ifndef ZOR_OBJECTS_INDEX_H
#define ZOR_OBJECTS_INDEX_H

#include <git2.h>
#include "zor/file.h"
#include "zor/index.h"

struct gIndex {
    git_index *git;
    gRepository *repository; // borrowed; NULL for a bare in-memory index
    gFlock *lock;            // held on the index file while the handle lives
};

#endif
