/* Diff lists: the files changed between two trees or between a tree and an
 * index, each with its status and its old and new side, copied out of
 * libgit2 so that the list outlives the comparison. */
#ifndef ZOR_DIFF_H
#define ZOR_DIFF_H

#include "zor/index.h"

ZOR_BEGIN_DECLS

typedef struct gDiffEntry gDiffEntry;
/* gDiffList (zor/commit.h) has the layout of the status list; gDiffListFree
 * and gStatusListFree are one. The cancel test gDiffCancelFn is consulted
 * while the comparison runs and stops it by answering true; its arguments
 * are libgit2's progress arguments, all NULL before a similarity
 * comparison. */

/* Either tree may be NULL for an empty side, not both. */
ZOR_API gDiffList *gDiffTreeToTree(gTree *oldTree, gTree *newTree, gPathSpec *spec, gDiffCancelFn cancel);
ZOR_API gDiffList *gDiffTreeToIndex(gRepository *repository, gTree *tree, gIndex *index, gPathSpec *spec,
                                    gDiffCancelFn cancel);
ZOR_API size_t gDiffListLength(const gDiffList *list);
ZOR_API bool gDiffListIsEmpty(const gDiffList *list);
/* Entries and their texts are borrowed and die with the list. */
ZOR_API gDiffEntry *gDiffListEntry(const gDiffList *list, size_t index);
ZOR_API gDiffEntry *gDiffListLookup(gDiffList *list, const wchar_t *path);
ZOR_API void gDiffListFree(gDiffList *list);

/* A missing side answers with the other side's values. */
ZOR_API int gDiffEntryStatus(const gDiffEntry *entry);
ZOR_API const wchar_t *gDiffEntryNewPath(const gDiffEntry *entry);
ZOR_API const wchar_t *gDiffEntryOldPath(const gDiffEntry *entry);
ZOR_API const gOid *gDiffEntryNewId(const gDiffEntry *entry);
ZOR_API const gOid *gDiffEntryOldId(const gDiffEntry *entry);
ZOR_API int64_t gDiffEntryNewSize(const gDiffEntry *entry);
ZOR_API int64_t gDiffEntryOldSize(const gDiffEntry *entry);
ZOR_API uint16_t gDiffEntryNewMode(const gDiffEntry *entry);
ZOR_API uint16_t gDiffEntryOldMode(const gDiffEntry *entry);

ZOR_END_DECLS

#endif
