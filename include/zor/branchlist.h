/* Branch lists: entries pairing a branch's remote-tracking side (theirs,
 * the server's branch as last fetched) with its local side (ours). An entry
 * with a theirs side is public, one with only ours is private. */
#ifndef ZOR_BRANCHLIST_H
#define ZOR_BRANCHLIST_H

#include "zor/branch.h"

ZOR_BEGIN_DECLS

enum { gBranchTypePrivate = 1, gBranchTypePublic = 2 };

typedef struct gBranchEntry gBranchEntry;
/* A pointer vector that owns its entries. */
typedef struct gVector gBranchList;

ZOR_API const wchar_t *gBranchTypeName(int32_t type);
/* The entry takes over both branches. */
ZOR_API gBranchEntry *gBranchEntryNew(gBranch *theirs, gBranch *ours);
ZOR_API gBranchEntry *gBranchEntryDup(const gBranchEntry *entry);
ZOR_API void gBranchEntryFree(gBranchEntry *entry);
/* Name, display name and commit are those of theirs when present. */
ZOR_API const wchar_t *gBranchEntryName(const gBranchEntry *entry);
ZOR_API const wchar_t *gBranchEntryDisplayName(const gBranchEntry *entry);
ZOR_API const gOid *gBranchEntryCommitId(const gBranchEntry *entry);
ZOR_API gCommit *gBranchEntryCommit(const gBranchEntry *entry);
ZOR_API gBranch *gBranchEntryTheris(const gBranchEntry *entry);
ZOR_API gBranch *gBranchEntryOurs(const gBranchEntry *entry);
ZOR_API int32_t gBranchEntryType(const gBranchEntry *entry);
ZOR_API bool gBranchEntryIsPrivate(const gBranchEntry *entry);
ZOR_API bool gBranchEntryIsPublic(const gBranchEntry *entry);

ZOR_API gBranchList *gBranchListNew(void);
ZOR_API void gBranchListFree(gBranchList *list);
ZOR_API bool gBranchListPush(gBranchList *list, gBranchEntry *entry);
ZOR_API gBranchEntry *gBranchListPop(gBranchList *list);
ZOR_API size_t gBranchListLength(const gBranchList *list);
ZOR_API bool gBranchListIsEmpty(const gBranchList *list);
/* Borrowed entries. */
ZOR_API gBranchEntry *gBranchListEntry(const gBranchList *list, size_t index);
ZOR_API gBranchEntry *gBranchListLookup(const gBranchList *list, const wchar_t *name);
ZOR_API bool gBranchListExists(const gBranchList *list, const wchar_t *name);
/* With fetch, the server's branches are fetched first when there is a
 * remote. */
ZOR_API gBranchList *gBranchListBuild(gRepository *repository, gPathSpec *spec, bool fetch);
/* The kept entries stand in the reverse of their order in the full list. */
ZOR_API gBranchList *gBranchListPrivate(gRepository *repository, gPathSpec *spec, bool fetch);
ZOR_API gBranchList *gBranchListPublic(gRepository *repository, gPathSpec *spec, bool fetch);

ZOR_END_DECLS

#endif
