// The revision cache: one key-value table per repository that maps a commit
// id to its serialised revision, change list included. A commit never
// changes, so an entry once written stays true.
#include "objects/revision.h"

#include "common/failure.h"
#include "zor/error.h"
#include "zor/file.h"
#include "zor/memory.h"
#include "zor/path.h"
#include "zor/stream.h"
#include "zor/table.h"

// Stores revisions in a table inside the repository's folder, with the raw bytes of the commit id
// as key. Inserting serialises a revision through a memory stream into a slice, and a lookup takes
// the same way back. Revisions and change lists handed out belong to the caller. gRevdbFree only
// closes the table, while gRevdbDestroy deletes its folder and needs no open cache.
struct gRevdb {
    gRepository *repository; // borrowed
    gTable *table;
};

namespace {

const wchar_t kSource[] = L"objects/revdb";

// Opening and destroying must agree on the place, so both build it here. path must hold G_PATH_MAX
// characters.
bool cacheFolder(wchar_t *path, gRepository *repository)
{
    return gPathBuild(path, gRepositoryPath(repository), L"revisions", L"cache", nullptr);
}

// Borrows the id's bytes without copying, so the slice must not outlive id and must not be freed.
// The const_cast is there only to fit the slice's pointer type.
gSlice keyOf(const gOid *id)
{
    return gSlice{const_cast<uint8_t *>(reinterpret_cast<const uint8_t *>(id)), sizeof(gOid)};
}

// The record's bytes as a slice; NULL when any field could not be written.
gSlice *valueOf(const gRevision *revision)
{
    gStream *stream = gMemStream(0, 0);
    if (!stream)
        return nullptr;
    gSlice *value = nullptr;
    int64_t size = 0;
    // Writing leaves the stream at its end, hence the rewind before reading back. An empty record
    // counts as a failure, in line with gRevdbLookup, which takes an empty value for a missing
    // one.
    if (xRevisionWrite(revision, stream) && (size = gStreamSize(stream)) > 0 && gStreamRewind(stream) &&
        (value = gSliceAlloc((uint64_t)size)) != nullptr &&
        gStreamRead(stream, value->bytes, value->size) != value->size) {
        gSliceFree(value);
        value = nullptr;
    }
    gStreamFree(stream);
    return value;
}

} // namespace

gRevdb *gRevdbOpen(gRepository *repository)
{
    if (!repository) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    auto *cache = static_cast<gRevdb *>(gCalloc(1, sizeof(gRevdb)));
    if (!cache) {
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kSource);
        return nullptr;
    }
    wchar_t path[G_PATH_MAX];
    cacheFolder(path, repository);
    // Not freed with the cache, so the repository must outlive it.
    cache->repository = repository;
    if (!(cache->table = gTableOpen(path, true))) {
        // Whatever kept the table from opening, the usual cause is another
        // holder, and callers retry later either way: not worth an error line.
        gRaiseLocked(L"%s", path);
        gLogReport(kSource, __LINE__, gLogDebug, gLogZor, L"%s", gErrorDetail());
        gFree(cache);
        return nullptr;
    }
    return cache;
}

void gRevdbFree(gRevdb *cache)
{
    if (!cache)
        return;
    gTableFree(cache->table);
    gFree(cache);
}

// A cache folder that does not exist counts as success, so calling this twice does no harm.
bool gRevdbDestroy(gRepository *repository)
{
    if (!repository) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    wchar_t path[G_PATH_MAX];
    cacheFolder(path, repository);
    if (!gPathExists(path))
        return true;
    if (!gDirRemove(path, true, true)) {
        X_LOG_FAILURE(kSource);
        return false;
    }
    return true;
}

gRepository *gRevdbOwner(gRevdb *cache)
{
    if (!cache) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return cache->repository;
}

bool gRevdbExists(gRevdb *cache, const gOid *id)
{
    if (!cache || !cache->table || !id) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    gSlice key = keyOf(id);
    return gTableKeyExist(cache->table, &key);
}

gRevision *gRevdbLookup(gRevdb *cache, const gOid *id)
{
    if (!cache || !cache->repository || !id) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    gSlice key = keyOf(id);
    gSlice *value = gTableGet(cache->table, &key);
    // A missing entry is an ordinary miss: null is returned and no error is raised here.
    if (!value || value->size == 0) {
        gSliceFree(value);
        return nullptr;
    }
    gStream *stream = gMemStream(0, value->size);
    gRevision *revision = nullptr;
    // The bytes go into a stream because xRevisionRead reads from one; the rewind puts it back at
    // the first byte.
    if (stream && gStreamWrite(stream, value->bytes, value->size) == value->size && gStreamRewind(stream))
        revision = xRevisionRead(stream);
    gStreamFree(stream);
    gSliceFree(value);
    if (revision) {
        // Ties the revision to this cache's repository and to the id asked for, so it too must not
        // outlive the repository.
        revision->repository = cache->repository;
        gOidCopy(&revision->id, id);
    }
    return revision;
}

gDiffList *gRevdbChanges(gRevdb *cache, const gOid *id)
{
    gRevision *revision = gRevdbLookup(cache, id);
    if (!revision)
        return nullptr;
    gDiffList *changes = revision->changes;
    // Takes the list away from the revision, so that gRevisionFree does not free what is returned.
    // Null can mean no entry or an entry without a list.
    revision->changes = nullptr;
    gRevisionFree(revision);
    return changes;
}

bool gRevdbInsert(gRevdb *cache, const gRevision *revision)
{
    if (!cache || !cache->table || !revision) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    gSlice *value = valueOf(revision);
    if (!value) {
        gRaiseAssertionFailed(L"the revision record could not be written");
        X_LOG_FAILURE(kSource);
        return false;
    }
    gSlice key = keyOf(&revision->id);
    bool stored = gTablePut(cache->table, &key, value);
    // The slice is still this function's own after the put, so it is freed whether or not storing
    // worked.
    gSliceFree(value);
    if (!stored)
        X_LOG_FAILURE(kSource);
    return stored;
}

bool gRevdbRemove(gRevdb *cache, const gOid *id)
{
    if (!cache || !cache->table || !id) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    gSlice key = keyOf(id);
    if (!gTableDel(cache->table, &key)) {
        X_LOG_FAILURE(kSource);
        return false;
    }
    return true;
}
