// The path spec record, which the revision query and the checkout options
// embed as their first part, and the helpers that hand it to libgit2.
#ifndef ZOR_OBJECTS_PATHSPEC_H
#define ZOR_OBJECTS_PATHSPEC_H

#include <git2.h>
#include "zor/pathspec.h"
#include "zor/vector.h"

struct gPathSpec {
    gVector patterns; // owned wide texts, never empty ones
    uint32_t options;
    gNotify *notify;  // borrowed
    // Derived from patterns and options; dropped whenever either changes.
    git_strarray strings;
    git_pathspec *matcher;
};

// The record itself is owned by the caller: false leaves nothing to release
// but the record.
bool xPathSpecInit(gPathSpec *spec, size_t count, const wchar_t *const *paths, uint32_t options);
void xPathSpecDeinit(gPathSpec *spec);
void xPathSpecDropCache(gPathSpec *spec);
// The patterns as UTF-8 for libgit2 ("*" when there are none), escaped
// unless the exact-path option is set; cached in the record. NULL for no spec.
const git_strarray *xPathSpecStrings(gPathSpec *spec);
// The compiled matcher of the pattern array, cached; NULL after raising.
git_pathspec *xPathSpecMatcher(gPathSpec *spec);
// A new UTF-8 copy with "[", " ", "#", "!" and "]" escaped by a backslash;
// freed with gFree.
char *xPathSpecEscape(const wchar_t *pattern);
// Every path of a libgit2 match list; an empty list for none.
gPathList *xPathListNew(git_pathspec_match_list *matches);

#endif
