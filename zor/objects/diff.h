// The records of a diff list and the operations other parts of the
// repository model use to make, copy, select and carry diff lists.
#ifndef ZOR_OBJECTS_DIFF_H
#define ZOR_OBJECTS_DIFF_H

#include "objects/status.h"
#include "zor/diff.h"
#include "zor/json.h"

struct gDiffFile {
    gOid id;
    wchar_t *path; // owned, "/" separated
    int64_t size;
    uint32_t flags;
    uint16_t mode;
    uint16_t idabbr;
};

struct gDiffEntry {
    int32_t status;
    uint32_t flags;
    uint16_t similarity;
    uint16_t fileCount;
    gDiffFile *oldFile; // owned or NULL
    gDiffFile *newFile; // owned or NULL
};

gDiffList *xDiffListNew(size_t capacity);
bool xDiffListPush(gDiffList *list, gDiffEntry *entry);
gDiffList *xDiffListDup(const gDiffList *list);
gDiffList *xDiffListFilter(const gDiffList *list, gPathSpec *spec);
bool xDiffListMatches(const gDiffList *list, gPathSpec *spec);
gJson *xDiffListToJson(const gDiffList *list);
gDiffList *xDiffListFromJson(const gJson *array);
gDiffEntry *xDiffEntryDup(const gDiffEntry *entry);
void xDiffEntryFree(void *entry);
void xDiffFileFree(gDiffFile *file);
bool xDiffEntryIsMatch(const gDiffEntry *entry, gPathSpec *spec);
uint32_t xDiffOptions(const gPathSpec *spec);

#endif
