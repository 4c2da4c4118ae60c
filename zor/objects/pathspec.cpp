// Path specs: patterns, options and the libgit2 forms derived from them.
#include "objects/pathspec.h"

#include "common/failure.h"
#include "common/utf8.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/strings.h"

namespace {

// Holds a list of path patterns with options and turns it, on demand, into the string array and
// compiled matcher libgit2 uses. Both derived forms are cached in the spec: xPathSpecMatcher
// builds on xPathSpecStrings, which escapes and converts the patterns. Changes to patterns or
// options must therefore call xPathSpecDropCache, or later matches would use the old state. Match
// results come back as separate path lists, freed with gPathListFree.
const wchar_t kSource[] = L"objects/pathspec";
// Characters that get a backslash when patterns are not exact. The wildcards * and ? are not among
// them and keep their meaning.
const wchar_t kSpecials[] = L"[ #!]";

const wchar_t *patternAt(const gPathSpec *spec, size_t index)
{
    const wchar_t *pattern = nullptr;
    gVectorAt(&spec->patterns, index, &pattern);
    return pattern;
}

bool pushPattern(gPathSpec *spec, const wchar_t *pattern)
{
    return gVectorPush(&spec->patterns, pattern);
}

// Clearing the pointer matters beyond the release: xPathSpecStrings takes a non-null array as a
// filled cache.
void freeStrings(git_strarray *strings)
{
    for (size_t i = 0; i < strings->count; ++i)
        gFree(strings->strings[i]);
    gFree(strings->strings);
    strings->strings = nullptr;
    strings->count = 0;
}

} // namespace

// Prepares a spec in storage the caller provides. On failure after the vector is set up, the
// vector is released again, so the caller has only its own storage to free.
bool xPathSpecInit(gPathSpec *spec, size_t count, const wchar_t *const *paths, uint32_t options)
{
    if (!spec) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    // Makes both caches and the notify pointer start out null; gPathSpecNewMulti passes memory
    // that is not zeroed.
    gBzero(spec, sizeof(*spec));
    if (!gVectorInitPrim(&spec->patterns, gVectorTStrW, count < 8 ? 8 : count))
        return false;
    for (size_t i = 0; paths && i < count; ++i) {
        // Null and empty paths are skipped without an error, so the spec may hold fewer patterns
        // than count.
        if (!paths[i] || !paths[i][0])
            continue;
        if (!pushPattern(spec, paths[i])) {
            gVectorDeinit(&spec->patterns);
            return false;
        }
    }
    spec->options = options;
    return true;
}

// Safe to repeat, as the pointers are null afterwards and the next use builds both forms again.
void xPathSpecDropCache(gPathSpec *spec)
{
    freeStrings(&spec->strings);
    git_pathspec_free(spec->matcher);
    spec->matcher = nullptr;
}

// Leaves the spec's own memory alone; gPathSpecFree releases that as well.
void xPathSpecDeinit(gPathSpec *spec)
{
    if (!spec)
        return;
    xPathSpecDropCache(spec);
    gVectorDeinit(&spec->patterns);
}

char *xPathSpecEscape(const wchar_t *pattern)
{
    if (!gStrpbrkW(pattern, kSpecials))
        return gStrduptoutf8(pattern);
    size_t length = gStrlenW(pattern);
    wchar_t *escaped = gStrnewW(2 * length);
    if (!escaped) {
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    wchar_t *out = escaped;
    // The loop ends before the terminator, which a character search would otherwise find in the
    // set and escape.
    for (const wchar_t *in = pattern; *in; ++in) {
        if (gStrchrW(kSpecials, *in))
            *out++ = L'\\';
        *out++ = *in;
    }
    *out = 0;
    char *narrow = gStrduptoutf8(escaped);
    gFree(escaped);
    return narrow;
}

// The array belongs to the spec and stays valid until the cache is dropped.
const git_strarray *xPathSpecStrings(gPathSpec *spec)
{
    if (!spec)
        return nullptr;
    if (spec->strings.strings)
        return &spec->strings;
    size_t count = gVectorSize(&spec->patterns);
    // A spec without patterns still gets one slot, filled with "*", so that it matches every path
    // instead of none.
    size_t slots = count ? count : 1;
    spec->strings.strings = (char **)gCalloc(slots, sizeof(char *));
    if (!spec->strings.strings) {
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    // Set before the slots are filled, so a failure midway frees the strings made so far; the
    // other slots are null from gCalloc.
    spec->strings.count = slots;
    bool exact = spec->options & gPathSpecExactPath;
    for (size_t i = 0; i < slots; ++i) {
        // Exact paths are converted unescaped, because matching them turns globbing off and a
        // backslash would count as part of the name.
        char *narrow = !count ? gStrdupA("*")
                       : exact ? gStrduptoutf8(patternAt(spec, i))
                               : xPathSpecEscape(patternAt(spec, i));
        if (!narrow) {
            freeStrings(&spec->strings);
            X_NO_MEMORY(kSource);
            return nullptr;
        }
        spec->strings.strings[i] = narrow;
    }
    return &spec->strings;
}

git_pathspec *xPathSpecMatcher(gPathSpec *spec)
{
    if (spec->matcher)
        return spec->matcher;
    const git_strarray *strings = xPathSpecStrings(spec);
    if (!strings)
        return nullptr;
    int rc = git_pathspec_new(&spec->matcher, strings);
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        // Keeps a failed build from being taken for a cached matcher, so the next call tries
        // again.
        spec->matcher = nullptr;
    }
    return spec->matcher;
}

// Copies the matched entries into a list in their order. A null match list gives an empty list,
// not a failure.
gPathList *xPathListNew(git_pathspec_match_list *matches)
{
    size_t count = matches ? git_pathspec_match_list_entrycount(matches) : 0;
    gPathList *list = gVectorNewPrim(gVectorTStrW, count ? count : 1);
    if (!list)
        return nullptr;
    for (size_t i = 0; i < count; ++i) {
        wchar_t *path = gStrfromutf8(git_pathspec_match_list_entry(matches, i));
        if (!path || !gVectorPush(list, path)) {
            if (!path)
                X_NO_MEMORY(kSource);
            gVectorFree(list);
            return nullptr;
        }
    }
    return list;
}

gPathSpec *gPathSpecNewMulti(size_t count, const wchar_t *const *paths, uint32_t options)
{
    gPathSpec *spec = (gPathSpec *)gMalloc(sizeof(gPathSpec));
    if (!spec) {
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    if (!xPathSpecInit(spec, count, paths, options)) {
        gFree(spec);
        return nullptr;
    }
    return spec;
}

// A null or empty path gives a spec without patterns, which matches everything.
gPathSpec *gPathSpecNew(const wchar_t *path, uint32_t options)
{
    return gPathSpecNewMulti(1, &path, options);
}

gPathSpec *gPathSpecDup(const gPathSpec *spec)
{
    if (!spec) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    // Starts from an empty spec, so the copy ends up with exactly the source's patterns.
    gPathSpec *copy = gPathSpecNewMulti(0, nullptr, 0);
    if (!copy)
        return nullptr;
    if (!gPathSpecCopy(copy, spec)) {
        gPathSpecFree(copy);
        return nullptr;
    }
    return copy;
}

bool gPathSpecCopy(gPathSpec *target, const gPathSpec *source)
{
    if (!target || !source) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    // The target's cached forms were built from its earlier patterns and options.
    xPathSpecDropCache(target);
    target->options = source->options;
    target->notify = source->notify;
    size_t count = gVectorSize(&source->patterns);
    for (size_t i = 0; i < count; ++i) {
        if (!pushPattern(target, patternAt(source, i)))
            return false;
    }
    return true;
}

// Returns the spec to its empty state for reuse without freeing it.
void gPathSpecReinit(gPathSpec *spec)
{
    if (!spec)
        return;
    xPathSpecDropCache(spec);
    gVectorRemoveAll(&spec->patterns);
    spec->options = 0;
    spec->notify = nullptr;
}

void gPathSpecFree(gPathSpec *spec)
{
    if (!spec)
        return;
    xPathSpecDeinit(spec);
    gFree(spec);
}

bool gPathSpecAdd(gPathSpec *spec, const wchar_t *pattern)
{
    if (!spec) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    // An empty pattern is refused with false but raises no error.
    if (!pattern || !pattern[0])
        return false;
    xPathSpecDropCache(spec);
    return pushPattern(spec, pattern);
}

size_t gPathSpecCount(const gPathSpec *spec)
{
    if (!spec) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    return gVectorSize(&spec->patterns);
}

const wchar_t *gPathSpecEntry(const gPathSpec *spec, size_t index)
{
    if (!spec) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    if (index >= gVectorSize(&spec->patterns)) {
        gRaiseInvalidArgs(nullptr);
        return nullptr;
    }
    return patternAt(spec, index);
}

uint32_t gPathSpecOptions(const gPathSpec *spec)
{
    return spec ? spec->options : 0;
}

// Drops the cache because the exact-path option decides whether patterns are escaped.
bool gPathSpecSetOptions(gPathSpec *spec, uint32_t options)
{
    if (!spec) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    xPathSpecDropCache(spec);
    spec->options = options;
    return true;
}

// A null spec reads as 0 here and is then reported by gPathSpecSetOptions.
bool gPathSpecSetOn(gPathSpec *spec, uint32_t bits)
{
    return gPathSpecSetOptions(spec, gPathSpecOptions(spec) | bits);
}

bool gPathSpecSetOff(gPathSpec *spec, uint32_t bits)
{
    return gPathSpecSetOptions(spec, gPathSpecOptions(spec) & ~bits);
}

// True only when all the given bits are set, while gPathSpecIsOff wants none of them. With options
// 1 and bits 3, both return false.
bool gPathSpecIsOn(const gPathSpec *spec, uint32_t bits)
{
    return spec && (spec->options & bits) == bits;
}

bool gPathSpecIsOff(const gPathSpec *spec, uint32_t bits)
{
    return !spec || !(spec->options & bits);
}

gNotify *gPathSpecNotify(const gPathSpec *spec)
{
    return spec ? spec->notify : nullptr;
}

bool gPathSpecSetNotify(gPathSpec *spec, gNotify *notify)
{
    if (!spec) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    // The cache stays, since neither the strings nor the matcher depend on the notify pointer.
    spec->notify = notify;
    return true;
}

// A null spec places no limit and matches any path. False can also mean that building the matcher
// or converting the path failed.
bool gPathSpecMatched(gPathSpec *spec, const wchar_t *path)
{
    if (!spec)
        return true;
    if (!path) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    git_pathspec *matcher = xPathSpecMatcher(spec);
    if (!matcher)
        return false;
    const char *narrow = gStrtoutf8(path);
    if (!narrow) {
        X_NO_MEMORY(kSource);
        return false;
    }
    // Case is ignored in both modes; exact paths additionally turn wildcards off.
    uint32_t flags = GIT_PATHSPEC_IGNORE_CASE;
    if (spec->options & gPathSpecExactPath)
        flags |= GIT_PATHSPEC_NO_GLOB;
    return git_pathspec_matches_path(matcher, flags, narrow) == 1;
}

// Looks for each pattern as plain text inside the given text, ignoring case and giving wildcards
// no meaning. Without patterns the answer is false, whereas gPathSpecMatched would say true.
bool gPathSpecStrstr(const gPathSpec *spec, const wchar_t *text)
{
    if (!spec || !text) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    size_t count = gVectorSize(&spec->patterns);
    for (size_t i = 0; i < count; ++i) {
        if (gStrcasestrW(text, patternAt(spec, i)))
            return true;
    }
    return false;
}

size_t gPathListLength(const gPathList *list)
{
    if (!list) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    return gVectorSize(list);
}

// A null list or an index past the end gives null without raising an error.
const wchar_t *gPathListEntry(const gPathList *list, size_t index)
{
    const wchar_t *path = nullptr;
    if (!list || index >= gVectorSize(list))
        return nullptr;
    gVectorAt(list, index, &path);
    return path;
}

void gPathListFree(gPathList *list)
{
    gVectorFree(list);
}
