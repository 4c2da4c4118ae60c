/* The repository's trash: removed working items kept in slots with a small
 * record of their name, original folder and deletion time; listed and
 * searched on a finder thread, restored, and deleted one by one, all at
 * once or by age. */
#ifndef ZOR_TRASH_H
#define ZOR_TRASH_H

#include <sys/stat.h>

#include "zor/file.h"
#include "zor/notify.h"
#include "zor/pathspec.h"
#include "zor/repository.h"
#include "zor/time.h"

ZOR_BEGIN_DECLS

typedef struct gTrashEntry {
    struct stat status;
    gRepository *owner; /* borrowed */
    wchar_t *path;      /* inside the trash: slot, name and any subpath */
    wchar_t *name;
    wchar_t *orig;      /* the folder that held it, relative to the working folder */
    wchar_t *type;      /* extension without its dot; empty for a folder */
    gTime dtime;
    gTime mtime;
} gTrashEntry;

typedef struct gTrashFind gTrashFind;

ZOR_API gTrashEntry *gTrashEntryNew(void);
ZOR_API bool gTrashEntryInit(gTrashEntry *entry);
ZOR_API void gTrashEntryDeinit(gTrashEntry *entry);
ZOR_API void gTrashEntryFree(gTrashEntry *entry);
ZOR_API gTrashEntry *gTrashEntryDup(const gTrashEntry *entry);
ZOR_API gRepository *gTrashEntryOwner(const gTrashEntry *entry);
ZOR_API const wchar_t *gTrashEntryPath(const gTrashEntry *entry);
ZOR_API const wchar_t *gTrashEntryName(const gTrashEntry *entry);
ZOR_API const wchar_t *gTrashEntryOrig(const gTrashEntry *entry);
ZOR_API const wchar_t *gTrashEntryType(const gTrashEntry *entry);
ZOR_API uint64_t gTrashEntrySize(const gTrashEntry *entry);
ZOR_API gTime *gTrashEntryDTime(gTime *time, const gTrashEntry *entry);
ZOR_API gTime *gTrashEntryMTime(gTime *time, const gTrashEntry *entry);
ZOR_API bool gTrashEntryIsFile(const gTrashEntry *entry);
ZOR_API bool gTrashEntryIsDir(const gTrashEntry *entry);
ZOR_API bool gTrashEntryIsMatch(const gTrashEntry *entry, gPathSpec *spec);
ZOR_API gTrashEntry *gTrashEntryDiscover(gRepository *repository, const wchar_t *path);
ZOR_API gTrashEntry *gTrashEntryParse(const gTrashEntry *parent, const gDirent *child);

ZOR_API gTrashFind *gTrashFindNew(gRepository *repository, const gTrashEntry *folder, const wchar_t *text,
                                  bool recursive);
ZOR_API void gTrashFindFree(gTrashFind *find);
ZOR_API bool gTrashFindFirst(gTrashFind *find);
ZOR_API bool gTrashFindNext(gTrashFind *find);
ZOR_API bool gTrashFindDone(gTrashFind *find);
/* Lent: valid until the search is stopped, restarted or freed. */
ZOR_API const gTrashEntry *gTrashFindEntry(gTrashFind *find);
ZOR_API void gTrashFindStop(gTrashFind *find);
/* The results take the entry. */
ZOR_API void gTrashFindPost(gTrashFind *find, gTrashEntry *entry);
ZOR_API void gTrashFindProc(gTrashFind *find);

ZOR_API bool gTrashMoveInto(gRepository *repository, const wchar_t *path);
ZOR_API bool gTrashMoveTo(gRepository *repository, const gTrashEntry *entry, const wchar_t *folder,
                          gNotify *notify);
ZOR_API bool gTrashMoveBack(gRepository *repository, const gTrashEntry *entry, gNotify *notify);
ZOR_API bool gTrashRemove(gRepository *repository, const gTrashEntry *entry);
ZOR_API bool gTrashCleanup(gRepository *repository);
ZOR_API bool gTrashPurge(gRepository *repository, unsigned days);

ZOR_END_DECLS

#endif
