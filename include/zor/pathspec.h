/* Path specs: which paths of a working copy, an index or a tree an
 * operation works on, with option flags and the notification table that
 * receives the operation's progress; and path lists, the result of a match. */
#ifndef ZOR_PATHSPEC_H
#define ZOR_PATHSPEC_H

#include "zor/export.h"

ZOR_BEGIN_DECLS

typedef struct gPathSpec gPathSpec;
typedef struct gNotify gNotify;
/* A vector of owned wide paths relative to the working folder. */
typedef struct gVector gPathList;

enum {
    gPathSpecMustMatch = 0x1,
    gPathSpecExactPath = 0x2,
    /* The exclusion bit of status code c is this value shifted left by c. */
    gPathSpecExcludeUnchanged = 0x10000,
    gPathSpecExcludeAdded = 0x20000,
    gPathSpecExcludeDeleted = 0x40000,
    gPathSpecExcludeModified = 0x80000,
    gPathSpecExcludeRenamed = 0x100000,
    gPathSpecExcludeCopied = 0x200000,
    gPathSpecExcludeIgnored = 0x400000,
    gPathSpecExcludeUntracked = 0x800000,
    gPathSpecExcludeTypeChanged = 0x1000000,
    gPathSpecExcludeUnreadable = 0x2000000,
    gPathSpecExcludeConflicted = 0x4000000,
    gPathSpecExcludeMissing = 0x8000000
};

ZOR_API gPathSpec *gPathSpecNew(const wchar_t *path, uint32_t options);
ZOR_API gPathSpec *gPathSpecNewMulti(size_t count, const wchar_t *const *paths, uint32_t options);
ZOR_API gPathSpec *gPathSpecDup(const gPathSpec *spec);
/* Appends the source's patterns to the target's and takes its options and
 * notification table. */
ZOR_API bool gPathSpecCopy(gPathSpec *target, const gPathSpec *source);
ZOR_API void gPathSpecReinit(gPathSpec *spec);
ZOR_API void gPathSpecFree(gPathSpec *spec);
/* False without an error for a NULL or empty pattern. */
ZOR_API bool gPathSpecAdd(gPathSpec *spec, const wchar_t *pattern);
ZOR_API size_t gPathSpecCount(const gPathSpec *spec);
ZOR_API const wchar_t *gPathSpecEntry(const gPathSpec *spec, size_t index);
ZOR_API uint32_t gPathSpecOptions(const gPathSpec *spec);
ZOR_API bool gPathSpecSetOptions(gPathSpec *spec, uint32_t options);
ZOR_API bool gPathSpecSetOn(gPathSpec *spec, uint32_t bits);
ZOR_API bool gPathSpecSetOff(gPathSpec *spec, uint32_t bits);
/* True when the path spec exists and has all the bits (so bits 0 always is). */
ZOR_API bool gPathSpecIsOn(const gPathSpec *spec, uint32_t bits);
/* True when there is no spec or it has none of the bits. */
ZOR_API bool gPathSpecIsOff(const gPathSpec *spec, uint32_t bits);
ZOR_API gNotify *gPathSpecNotify(const gPathSpec *spec);
ZOR_API bool gPathSpecSetNotify(gPathSpec *spec, gNotify *notify);
/* Case-insensitive; a NULL spec matches everything. */
ZOR_API bool gPathSpecMatched(gPathSpec *spec, const wchar_t *path);
/* A case-insensitive substring test of every pattern, not a path match. */
ZOR_API bool gPathSpecStrstr(const gPathSpec *spec, const wchar_t *text);

ZOR_API size_t gPathListLength(const gPathList *list);
ZOR_API const wchar_t *gPathListEntry(const gPathList *list, size_t index);
ZOR_API void gPathListFree(gPathList *list);

ZOR_END_DECLS

#endif
