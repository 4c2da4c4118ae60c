/* The status of a working copy: one code per path for how the working file
 * and the index differ from HEAD, listed for the paths a path spec selects. */
#ifndef ZOR_STATUS_H
#define ZOR_STATUS_H

#include "zor/oid.h"
#include "zor/pathspec.h"
#include "zor/repository.h"

ZOR_BEGIN_DECLS

/* Codes 0 to 10 are libgit2's diff delta kinds; 11 is the library's own. */
typedef int32_t gStatus;
enum {
    gStatusUnknown = -1,
    gStatusUnchanged = 0,
    gStatusAdded = 1,
    gStatusDeleted = 2,
    gStatusModified = 3,
    gStatusRenamed = 4,
    gStatusCopied = 5,
    gStatusIgnored = 6,
    gStatusUntracked = 7,
    gStatusTypeChanged = 8,
    gStatusUnreadable = 9,
    gStatusConflicted = 10,
    gStatusMissing = 11
};

typedef struct gIndex gIndex;
typedef struct gStatusEntry gStatusEntry;
typedef struct gStatusList gStatusList;
/* A non-zero result stops the walk and is handed back to libgit2. */
typedef int (*gStatusCallback)(const wchar_t *path, gStatus status, void *user);

ZOR_API const wchar_t *gStatusName(gStatus status);
ZOR_API gStatus gStatusFile(gRepository *repository, const wchar_t *path);
ZOR_API gStatusList *gStatusListBuild(gIndex *index, gPathSpec *spec);
ZOR_API bool gStatusForeach(gIndex *index, gPathSpec *spec, gStatusCallback callback, void *user);
ZOR_API size_t gStatusListLength(const gStatusList *list);
ZOR_API gStatusEntry *gStatusListEntry(const gStatusList *list, size_t index);
ZOR_API gStatusEntry *gStatusListLookup(gStatusList *list, const wchar_t *path);
ZOR_API void gStatusListFree(gStatusList *list);

/* Texts and ids are borrowed from the entry and live as long as its list. */
ZOR_API const wchar_t *gStatusEntryPath(const gStatusEntry *entry);
/* The HEAD-side path of a staged rename, else the path. */
ZOR_API const wchar_t *gStatusEntryFrom(const gStatusEntry *entry);
ZOR_API gStatus gStatusEntryStatus(const gStatusEntry *entry);
ZOR_API const gOid *gStatusEntryOldId(const gStatusEntry *entry);
ZOR_API const gOid *gStatusEntryNewId(const gStatusEntry *entry);
/* The HEAD-to-index and index-to-working-folder sides alone; these take a
 * valid entry. */
ZOR_API gStatus gStatusEntryIndexStatus(const gStatusEntry *entry);
ZOR_API gStatus gStatusEntryWorkdirStatus(const gStatusEntry *entry);

ZOR_END_DECLS

#endif
