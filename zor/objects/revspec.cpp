// History queries: start, paths, limit, time window, author and message
// filters, and the notification table that can break the walk off.
#include "objects/revision.h"

#include "common/failure.h"
#include "zor/error.h"
#include "zor/memory.h"

namespace {


// The paths spec always leaves unchanged entries out.
uint32_t pathOptions(uint32_t options)
{
    uint32_t flags = gPathSpecExcludeUnchanged;
    if (options & gRevSpecExactPath)
        flags |= gPathSpecExactPath;
    if (options & gRevSpecSplitRenames)
        flags |= gPathSpecExcludeRenamed;
    return flags;
}

// The four filters that are set up, cleared and released alike. A new filter spec has to be added
// here, or none of these steps will reach it. The paths spec stands apart because it has flags of
// its own and outlasts gRevSpecClearFilter.
gPathSpec gRevSpec::*const kFilters[] = {&gRevSpec::includeAuthors, &gRevSpec::excludeAuthors,
                                          &gRevSpec::includeMessages, &gRevSpec::excludeMessages};

// Also called when gRevSpecNew gives up halfway; the specs not yet set up are then still all zero
// from gCalloc.
void deinitSpecs(gRevSpec *spec)
{
    xPathSpecDeinit(&spec->paths);
    for (auto filter : kFilters)
        xPathSpecDeinit(&(spec->*filter));
}

// Callers pass a null target along with a null spec, so the spec has to be checked before the
// target is used.
void addPattern(gRevSpec *spec, gPathSpec *target, const wchar_t *pattern)
{
    if (!spec || !pattern) {
        X_INVALID_ARGS(kRevisionSource);
        return;
    }
    gPathSpecAdd(target, pattern);
}

} // namespace

gRevSpec *gRevSpecNew(void)
{
    auto *spec = static_cast<gRevSpec *>(gCalloc(1, sizeof(gRevSpec)));
    if (!spec) {
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kRevisionSource);
        return nullptr;
    }
    bool ok = xPathSpecInit(&spec->paths, 0, nullptr, pathOptions(0));
    for (auto filter : kFilters)
        ok = ok && xPathSpecInit(&(spec->*filter), 0, nullptr, 0);
    if (!ok) {
        X_LOG_FAILURE(kRevisionSource);
        deinitSpecs(spec);
        gFree(spec);
        return nullptr;
    }
    return spec;
}

void gRevSpecFree(gRevSpec *spec)
{
    if (!spec)
        return;
    // Nothing else here frees the name and ids the base may hold, so this has to run before the
    // struct is released.
    gRevBaseSetByhead(&spec->base);
    deinitSpecs(spec);
    gFree(spec);
}

// Puts back the start and the paths, then leaves the rest to gRevSpecClearFilter. The notification
// table stays set.
void gRevSpecReset(gRevSpec *spec)
{
    if (!spec)
        return;
    gRevBaseSetByhead(&spec->base);
    gPathSpecReinit(&spec->paths);
    gPathSpecSetOptions(&spec->paths, pathOptions(0));
    gRevSpecClearFilter(spec);
}

// The start, the paths and the notification table are kept. The options cleared here include those
// that steer the walk, such as gRevSpecLocalOnly, not just those for matching.
void gRevSpecClearFilter(gRevSpec *spec)
{
    if (!spec)
        return;
    for (auto filter : kFilters)
        gPathSpecReinit(&(spec->*filter));
    spec->options = 0;
    // A limit of 0 means no limit, as the walk only compares against one above 0.
    spec->limit = 0;
    spec->since = gTimeMake(0, 0);
    spec->until = gTimeMake(0, 0);
}

gRevBase *gRevSpecBase(gRevSpec *spec)
{
    if (!spec) {
        X_INVALID_ARGS(kRevisionSource);
        return nullptr;
    }
    return &spec->base;
}

gPathSpec *gRevSpecPaths(gRevSpec *spec)
{
    if (!spec) {
        X_INVALID_ARGS(kRevisionSource);
        return nullptr;
    }
    return &spec->paths;
}

// Replaces the whole set and derives the path flags from it again; gRevSpecSetOn and
// gRevSpecSetOff go through here so that both stay in step.
void gRevSpecSetOptions(gRevSpec *spec, uint32_t options)
{
    if (!spec) {
        X_INVALID_ARGS(kRevisionSource);
        return;
    }
    spec->options = options;
    gPathSpecSetOptions(&spec->paths, pathOptions(options));
}

// True only when all the bits asked for are on: options 1 with bits 3 gives 1, not 3, so false.
// Bits of 0 give true.
bool gRevSpecIsOn(const gRevSpec *spec, uint32_t bits)
{
    if (!spec) {
        X_INVALID_ARGS(kRevisionSource);
        return false;
    }
    return (spec->options & bits) == bits;
}

void gRevSpecSetOn(gRevSpec *spec, uint32_t bits)
{
    if (!spec) {
        X_INVALID_ARGS(kRevisionSource);
        return;
    }
    gRevSpecSetOptions(spec, spec->options | bits);
}

// Clears just the bits given: options 7 with bits 2 leave 5.
void gRevSpecSetOff(gRevSpec *spec, uint32_t bits)
{
    if (!spec) {
        X_INVALID_ARGS(kRevisionSource);
        return;
    }
    gRevSpecSetOptions(spec, spec->options & ~bits);
}

void gRevSpecAddPath(gRevSpec *spec, const wchar_t *path)
{
    addPattern(spec, spec ? &spec->paths : nullptr, path);
}

// The limit counts the revisions that passed the window and the filters, not the commits walked.
void gRevSpecSetLimit(gRevSpec *spec, uint64_t limit)
{
    if (!spec) {
        X_INVALID_ARGS(kRevisionSource);
        return;
    }
    spec->limit = limit;
}

// NULL opens this end of the window, and so does a time of zero. The bound is inclusive, and the
// walk skips older revisions without ending at them.
void gRevSpecSetSince(gRevSpec *spec, const gTime *time)
{
    if (!spec) {
        X_INVALID_ARGS(kRevisionSource);
        return;
    }
    spec->since = time ? *time : gTimeMake(0, 0);
}

// Inclusive as well: a revision made exactly at this time is still listed.
void gRevSpecSetUntil(gRevSpec *spec, const gTime *time)
{
    if (!spec) {
        X_INVALID_ARGS(kRevisionSource);
        return;
    }
    spec->until = time ? *time : gTimeMake(0, 0);
}

// A match here is enough to accept a revision that no exclude pattern hits, even if its message
// and paths match nothing.
void gRevSpecIncludeAuthor(gRevSpec *spec, const wchar_t *pattern)
{
    addPattern(spec, spec ? &spec->includeAuthors : nullptr, pattern);
}

void gRevSpecExcludeAuthor(gRevSpec *spec, const wchar_t *pattern)
{
    addPattern(spec, spec ? &spec->excludeAuthors : nullptr, pattern);
}

void gRevSpecIncludeMessage(gRevSpec *spec, const wchar_t *pattern)
{
    addPattern(spec, spec ? &spec->includeMessages : nullptr, pattern);
}

void gRevSpecExcludeMessage(gRevSpec *spec, const wchar_t *pattern)
{
    addPattern(spec, spec ? &spec->excludeMessages : nullptr, pattern);
}

// A NULL spec simply has no table, so no error is raised.
gNotify *gRevSpecNotify(const gRevSpec *spec)
{
    return spec ? spec->notify : nullptr;
}

// The table is borrowed and never freed here, so it must stay alive as long as the spec can use
// it; NULL removes it.
void gRevSpecSetNotify(gRevSpec *spec, gNotify *notify)
{
    if (!spec) {
        X_INVALID_ARGS(kRevisionSource);
        return;
    }
    spec->notify = notify;
}
