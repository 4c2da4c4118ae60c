// The tag lists clients show: shared tags from the cache paired with the
// local tags of their names, and the local tags that are not shared.
#include "objects/tag.h"

#include <git2.h>

#include "common/failure.h"
#include "objects/repository.h"
#include "zor/error.h"
#include "zor/pathspec.h"
#include "zor/strings.h"

namespace {

// The cache, brought up to date from the server when asked to.
gTagCache *openCache(gRepository *repository, bool update)
{
    gTagCache *cache = gTagCacheOpen(repository);
    if (cache && update)
        gTagCacheUpdate(cache);
    return cache;
}

// Closes the builder's cache and hands the list over, or releases it.
gTagList *finish(gTagCache *cache, gTagList *list, bool ok)
{
    gTagCacheClose(cache);
    if (ok)
        return list;
    gTagListFree(list);
    return nullptr;
}

} // namespace

gTagList *gTagListPublic(gRepository *repository, gPathSpec *spec, bool update)
{
    if (!repository) {
        X_INVALID_ARGS(kTagSource);
        return nullptr;
    }
    gTagCache *cache = openCache(repository, update);
    if (!cache)
        return nullptr;
    gTagList *list = gTagListNew();
    bool ok = list != nullptr;
    uint64_t size = ok ? gTagCacheSize(cache) : 0;
    for (uint64_t i = 0; ok && i < size; i++) {
        gTag *shared = gTagCacheEntry(cache, i);
        const wchar_t *name = shared ? gTagName(shared) : nullptr;
        if (!name || (spec && !gPathSpecMatched(spec, name)))
            continue;
        gTag *local = gTagLookup(repository, name);
        if (!local && gErrorClass() != gErrNotFound)
            ok = false;
        else
            ok = gTagListUpsert(list, shared, local);
        gTagFree(local);
    }
    return finish(cache, list, ok);
}

gTagList *gTagListPrivate(gRepository *repository, gPathSpec *spec, bool update)
{
    if (!repository) {
        X_INVALID_ARGS(kTagSource);
        return nullptr;
    }
    gTagCache *cache = openCache(repository, update);
    if (!cache)
        return nullptr;
    gTagList *list = gTagListNew();
    git_strarray names = {nullptr, 0};
    bool ok = list != nullptr;
    if (ok) {
        int rc = git_tag_list_match(&names, "*", xRepositoryGit(repository));
        if (rc < 0) {
            gRaiseGitErr(rc, nullptr);
            X_LOG_FAILURE(kTagSource);
            ok = false;
        }
    }
    for (size_t i = 0; ok && i < names.count; i++) {
        const wchar_t *name = gStrfromutf8(names.strings[i]);
        if (!name || (spec && !gPathSpecMatched(spec, name)) || gTagCacheExists(cache, name))
            continue;
        gTag *local = gTagLookup(repository, name);
        ok = local && gTagListUpsertOurs(list, local);
        gTagFree(local);
    }
    git_strarray_dispose(&names);
    return finish(cache, list, ok);
}

gTagList *gTagListBuild(gRepository *repository, gPathSpec *spec, bool update)
{
    if (!repository) {
        X_INVALID_ARGS(kTagSource);
        return nullptr;
    }
    gTagList *shared = gTagListPublic(repository, spec, update);
    gTagList *local = shared ? gTagListPrivate(repository, spec, false) : nullptr;
    bool ok = local != nullptr;
    while (ok && !gTagListIsEmpty(local)) {
        gTagEntry *entry = gTagListPop(local);
        ok = gTagListUpsertOurs(shared, entry->ours);
        gTagEntryFree(entry);
    }
    gTagListFree(local);
    if (!ok) {
        gTagListFree(shared);
        X_LOG_FAILURE(kTagSource);
        return nullptr;
    }
    return shared;
}
