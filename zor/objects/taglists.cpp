// The tag lists clients show: shared tags from the cache paired with the
// local tags of their names, and the local tags that are not shared.
#include "objects/tag.h"

#include <git2.h>

#include <string>

#include "common/failure.h"
#include "common/utf8.h"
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

// A lightweight tag, as "git tag v1" makes, names a commit directly: it is
// no tag of ours, so the lists pass over it as over a missing one.
bool isLightweight(gRepository *repository, const wchar_t *name)
{
    git_repository *git = xRepositoryGit(repository);
    std::string full = std::string("refs/tags/") + gStrsafeA(gStrtoutf8(name));
    git_reference *reference = nullptr;
    git_object *target = nullptr;
    bool lightweight = git_reference_lookup(&reference, git, full.c_str()) == 0 && git_reference_target(reference) &&
                       git_object_lookup(&target, git, git_reference_target(reference), GIT_OBJECT_ANY) == 0 &&
                       git_object_type(target) != GIT_OBJECT_TAG;
    git_object_free(target);
    git_reference_free(reference);
    return lightweight;
}

// The local annotated tag of a name; NULL with nothing failed when there is
// none, or only a lightweight one.
gTag *localTag(gRepository *repository, const wchar_t *name, bool &failed)
{
    failed = false;
    if (isLightweight(repository, name))
        return nullptr;
    gTag *local = gTagLookup(repository, name);
    failed = !local && gErrorClass() != gErrNotFound;
    return local;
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
        bool failed;
        gTag *local = localTag(repository, name, failed);
        ok = !failed && gTagListUpsert(list, shared, local);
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
        bool failed;
        gTag *local = localTag(repository, name, failed);
        ok = !failed && (!local || gTagListUpsertOurs(list, local));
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
