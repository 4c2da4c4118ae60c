// The status list record, whose layout the diff list shares, and the status
// helpers that other parts of the repository model use.
#ifndef ZOR_OBJECTS_STATUS_H
#define ZOR_OBJECTS_STATUS_H

#include "zor/hashmap.h"
#include "zor/status.h"
#include "zor/vector.h"

struct gStatusEntry {
    wchar_t *from; // HEAD-side path of a staged rename, else NULL
    wchar_t *path;
    gStatus status;
    uint32_t bits; // libgit2's status bits
    gOid oldId;
    gOid newId;
};

struct gStatusList {
    gVector entries; // owned entry pointers
    gHashmap *paths; // path to entry, built by the first lookup
};

gStatus xStatusFromGit(uint32_t bits);
bool xStatusIsWanted(uint32_t options, gStatus status);
uint32_t xStatusOptions(const gPathSpec *spec);
void xStatusEntryFree(void *entry);
// -1, 0 or 1 for two entries.
typedef int (*xStatusCompare)(const gStatusEntry *a, const gStatusEntry *b, void *context);
bool xStatusListSort(gStatusList *list, xStatusCompare compare, void *context);

#endif
