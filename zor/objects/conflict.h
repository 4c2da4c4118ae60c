// The records behind the conflict handles, shared by the conflict,
// node and analysis sources.
#ifndef ZOR_OBJECTS_CONFLICT_H
#define ZOR_OBJECTS_CONFLICT_H

#include "zor/conflict.h"
#include "zor/hashmap.h"
#include "zor/vector.h"

struct gConflict {
    gIndexEntry *ancestor; // each an owned copy, or NULL
    gIndexEntry *ours;
    gIndexEntry *theirs;
};

struct gConflictSide {
    gIndexEntry *entry;    // owned copy, or NULL
    gIndexEntry *ancestor; // owned copy, or NULL
    int status;
};

struct gConflictNode {
    wchar_t *path;
    wchar_t *typeText;
    gVector *theirs; // owned gConflictSide records
    gVector *ours;
    int solution;
    int options;
    bool resolved;
};

struct gConflictAnalysis {
    gNotify *notify;
    gIndex *index; // borrowed
    gIndex *head;  // owned
    gHashmap *map; // lower-cased node path to node, not owning
    gVector *nodes;
};

// The status of one side of a conflict; ours tells the two status tables
// apart.
int xConflictSideStatus(const gIndexEntry *entry, const gIndexEntry *ancestor, bool ours);

#endif
