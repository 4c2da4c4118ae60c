// The shared-tag cache: the server's tags as the repository's TAGS-HEAD
// file remembers them, read on first use and written back when changed.
#include "objects/tag.h"

#include "common/failure.h"
#include "zor/error.h"
#include "zor/remote.h"
#include "zor/json.h"
#include "zor/memory.h"
#include "zor/path.h"
#include "zor/strings.h"

// A cache starts empty in gTagCacheOpen and gets its list through ensureLoaded when a reader or a
// changer first needs it. Changes go into the list in memory and set modified, and gTagCacheClose
// then writes the file, so an edit lasts only if the cache is closed or saved. gTagCacheUpdate
// swaps the whole list for the one the server gives. Tags handed out still belong to the list's
// entries, so callers do not free them or use them after the close.
struct gTagCache {
    gRepository *repository; // borrowed
    gTagList *list;          // NULL until loaded
    // An owned copy of the TAGS-HEAD path, released on close.
    wchar_t *path;
    bool modified;
};

namespace {

// Makes the list present, reading the file the first time.
bool ensureLoaded(gTagCache *cache)
{
    // A list that is present counts as loaded even when it is empty, so a repository without the
    // file is not asked for it again.
    return cache->list || gTagCacheLoad(cache, false);
}

// Keeps an existing list object and empties it, or makes a new one. Clearing modified first means
// that the empty list is not taken for a change to be saved.
bool resetList(gTagCache *cache)
{
    cache->modified = false;
    if (cache->list)
        return gTagListClear(cache->list);
    cache->list = gTagListNew();
    return cache->list != nullptr;
}

// Raises and logs without stopping anything: the loops in gTagCacheLoad and gTagCacheSave go on
// with the next element.
void assertionFailed(const wchar_t *what)
{
    gRaiseAssertionFailed(L"%s", what);
    X_LOG_FAILURE(kTagSource);
}

// The element of TAGS-HEAD for one shared tag; NULL when it cannot be made.
gJson *elementOf(gTag *tag)
{
    gJson *element = gJsonNew(gJsonTObject);
    if (!element)
        return nullptr;
    gJson *name = gJsonNewString(gTagName(tag));
    // The element owns the name only after a successful put. Until then both must be freed,
    // afterwards freeing the element is enough, as the id branch below does.
    if (!name || !gJsonObjectPut(element, L"name", name)) {
        gJsonFree(name);
        gJsonFree(element);
        return nullptr;
    }
    gJson *id = gJsonNewId(gTagId(tag));
    if (!id || !gJsonObjectPut(element, L"id", id)) {
        gJsonFree(id);
        gJsonFree(element);
        return nullptr;
    }
    return element;
}

} // namespace

gTagCache *gTagCacheOpen(gRepository *repository)
{
    if (!repository) {
        X_INVALID_ARGS(kTagSource);
        return nullptr;
    }
    // The zeroed memory gives the starting state: list NULL, which means not loaded, and modified
    // false.
    auto *cache = static_cast<gTagCache *>(gCalloc(1, sizeof(gTagCache)));
    wchar_t path[G_PATH_MAX];
    gPathBuild(path, gRepositoryPath(repository), L"TAGS-HEAD", nullptr);
    if (cache)
        cache->path = gStrdupW(path);
    // Either allocation may have failed here. The path needs no release in both cases, because it
    // is NULL or was never made.
    if (!cache || !cache->path) {
        gFree(cache);
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kTagSource);
        return nullptr;
    }
    cache->repository = repository;
    return cache;
}

void gTagCacheClose(gTagCache *cache)
{
    if (!cache)
        return;
    // The save reads the entries, so it must come before the list is freed. Its result is dropped;
    // a caller that has to know calls gTagCacheSave first.
    if (cache->modified)
        gTagCacheSave(cache, true);
    gTagListFree(cache->list);
    gFree(cache->path);
    gFree(cache);
}

gRepository *gTagCacheOwner(gTagCache *cache)
{
    if (!cache) {
        X_INVALID_ARGS(kTagSource);
        return nullptr;
    }
    return cache->repository;
}

// With force the list is emptied and read again, which drops unsaved changes. Unusable elements
// are skipped, so true does not mean that each element of the file became an entry.
bool gTagCacheLoad(gTagCache *cache, bool force)
{
    if (!cache) {
        X_INVALID_ARGS(kTagSource);
        return false;
    }
    if (cache->list && !force)
        return true;
    if (!resetList(cache)) {
        X_LOG_FAILURE(kTagSource);
        return false;
    }
    gJson *document = gJsonReadFile(cache->path);
    if (!document) {
        // Without a file there are simply no remembered tags: the list just emptied is the result.
        if (gErrorClass() == gErrNotFound)
            return true;
        X_LOG_FAILURE(kTagSource);
        return false;
    }
    gJson *tags = gJsonObjectAt(document, L"tags");
    if (!tags || !gJsonIsArray(tags)) {
        gJsonFree(document);
        X_INVALID_ARGS(kTagSource);
        return false;
    }
    for (uint64_t i = 0; i < gJsonArraySize(tags); i++) {
        gOid id;
        gJson *element = gJsonArrayAt(tags, i);
        if (!gJsonIsObject(element) || !gJsonPathGetId(&id, element, L"id")) {
            assertionFailed(L"a shared tag without a readable id");
            continue;
        }
        // The name in the file is not used. The tag object found by its id supplies it.
        gTag *tag = gTagByid(cache->repository, &id);
        if (!tag) {
            assertionFailed(L"a shared tag whose object is missing");
            continue;
        }
        gTagCachePush(cache, tag);
        // The list entry holds its own duplicate, so the tag looked up here is still ours to free.
        gTagFree(tag);
    }
    gJsonFree(document);
    return true;
}

bool gTagCacheSave(gTagCache *cache, bool force)
{
    if (!cache) {
        X_INVALID_ARGS(kTagSource);
        return false;
    }
    // A list that was never loaded is not written even with force, since that would replace an
    // unread file by an empty one.
    if (!cache->list || !(cache->modified || force))
        return true;
    gJson *array = gJsonNew(gJsonTArray);
    if (!array) {
        X_LOG_FAILURE(kTagSource);
        return false;
    }
    uint64_t size = gTagCacheSize(cache);
    for (uint64_t i = 0; i < size; i++) {
        gTag *tag = gTagCacheEntry(cache, i);
        if (!tag) {
            assertionFailed(L"a cache entry without its shared tag");
            continue;
        }
        gJson *element = elementOf(tag);
        // A failed push leaves the element with us, and it may also be NULL here; elements already
        // pushed go with the array.
        if (!element || !gJsonArrayPush(array, element)) {
            gJsonFree(element);
            gJsonFree(array);
            X_LOG_FAILURE(kTagSource);
            return false;
        }
    }
    gJson *document = gJsonNew(gJsonTObject);
    if (!document || !gJsonObjectPut(document, L"tags", array)) {
        gJsonFree(document);
        gJsonFree(array);
        X_LOG_FAILURE(kTagSource);
        return false;
    }
    bool written = gJsonWriteFile(document, cache->path);
    gJsonFree(document);
    if (!written) {
        X_LOG_FAILURE(kTagSource);
        return false;
    }
    // Cleared only after a successful write, so that gTagCacheClose tries again after a failed
    // one.
    cache->modified = false;
    return true;
}

bool gTagCacheUpdate(gTagCache *cache)
{
    if (!cache) {
        X_INVALID_ARGS(kTagSource);
        return false;
    }
    gRemote *remote = gRepositoryHasRemote(cache->repository) ? gRemoteOpen(cache->repository, nullptr) : nullptr;
    if (!remote) {
        // Without a remote the list becomes empty and modified stays false, so closing the cache
        // does not write the file.
        if (!resetList(cache)) {
            X_LOG_FAILURE(kTagSource);
            return false;
        }
        return true;
    }
    gTagList *served = gRemoteListTags(remote, nullptr);
    gRemoteClose(remote);
    if (!served) {
        X_LOG_FAILURE(kTagSource);
        // When the server gives no list, the remembered one serves instead, and the result tells
        // whether that could be had.
        return gTagCacheLoad(cache, false);
    }
    // The served list is taken over, not copied, so it is not freed here.
    gTagListFree(cache->list);
    cache->list = served;
    cache->modified = true;
    return true;
}

// Does not read the file: with no list it starts an empty one, which then counts as loaded. Use
// gTagCacheUpsert to keep what the file holds.
bool gTagCachePush(gTagCache *cache, gTag *tag)
{
    if (!cache || !tag) {
        X_INVALID_ARGS(kTagSource);
        return false;
    }
    if (!cache->list && !(cache->list = gTagListNew()))
        return false;
    if (!gTagListUpsertTheirs(cache->list, tag))
        return false;
    cache->modified = true;
    return true;
}

bool gTagCacheUpsert(gTagCache *cache, gTag *tag)
{
    if (!cache || !tag) {
        X_INVALID_ARGS(kTagSource);
        return false;
    }
    // Loading first keeps the file's other tags in the list, so that the next save does not lose
    // them.
    return ensureLoaded(cache) && gTagCachePush(cache, tag);
}

bool gTagCacheRemove(gTagCache *cache, const wchar_t *name)
{
    if (!cache || !name) {
        X_INVALID_ARGS(kTagSource);
        return false;
    }
    if (!ensureLoaded(cache))
        return false;
    gTagListRemove(cache->list, name);
    // Set even when no entry had the name, so a removal always leads to a write on close.
    cache->modified = true;
    return true;
}

uint64_t gTagCacheSize(gTagCache *cache)
{
    if (!cache) {
        X_INVALID_ARGS(kTagSource);
        return 0;
    }
    // A failed load also gives 0, so loops over the size just do nothing.
    return ensureLoaded(cache) ? gTagListLength(cache->list) : 0;
}

gTag *gTagCacheEntry(gTagCache *cache, uint64_t index)
{
    if (!cache) {
        X_INVALID_ARGS(kTagSource);
        return nullptr;
    }
    if (!ensureLoaded(cache))
        return nullptr;
    gTagEntry *entry = gTagListEntry(cache->list, index);
    return entry ? entry->theirs : nullptr;
}

gTag *gTagCacheLookup(gTagCache *cache, const wchar_t *name)
{
    if (!cache) {
        X_INVALID_ARGS(kTagSource);
        return nullptr;
    }
    if (!ensureLoaded(cache) || !name)
        return nullptr;
    gTagEntry *entry = gTagListLookup(cache->list, name);
    return entry ? entry->theirs : nullptr;
}

bool gTagCacheExists(gTagCache *cache, const wchar_t *name)
{
    if (!cache || !name) {
        X_INVALID_ARGS(kTagSource);
        return false;
    }
    return gTagCacheLookup(cache, name) != nullptr;
}
