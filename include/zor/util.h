/* Small services: the check of names given by users, human-readable sizes
 * and durations, a sort with a context, and the identity between the
 * library's index entry and libgit2's. */
#ifndef ZOR_UTIL_H
#define ZOR_UTIL_H

#include <git2/index.h>
#include "zor/export.h"

ZOR_BEGIN_DECLS

typedef struct gIndexEntry gIndexEntry;

typedef int (*gQuickSortFn)(const void *a, const void *b, void *context);

/* True when the name can name a repository object; strict also refuses
 * @ & # $ ^ ~ %. */
ZOR_API bool gSNValid(const wchar_t *name, bool strict);
/* Texts in the calling thread's temporary-result ring. */
ZOR_API const wchar_t *gNumToHumanBytes(uint64_t bytes);
ZOR_API const wchar_t *gNumToHumanTime(double seconds);
ZOR_API void gQuickSort(void *array, size_t count, size_t size, gQuickSortFn compare, void *context);
/* The two records share one layout: each is the other, without copying. */
ZOR_API gIndexEntry *gIndexEntryAsZor(git_index_entry *entry);
ZOR_API git_index_entry *gIndexEntryAsGit(gIndexEntry *entry);

ZOR_END_DECLS

#endif
