// Key-value tables: one LevelDB database per drawing, guarded by an
// exclusive lock file while a handle has it open.
#include <leveldb/c.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/failure.h"
#include "common/utf8.h"
#include "objects/table.h"
#include "objects/tableimpl.h"
#include "system/io.h"
#include "zor/drawing.h"
#include "zor/error.h"
#include "zor/remote.h"
#include "zor/file.h"
#include "zor/memory.h"
#include "zor/path.h"
#include "zor/stream.h"
#include "zor/strings.h"

namespace {

// Opens LevelDB databases as tables, reads and writes their records, and moves records in bulk
// through streams or from a remote. A table named by id lives in a folder derived from that id,
// and every way of opening one ends in gTableOpen, which opens the database first and takes the
// lock file second. LevelDB's error messages pass through raiseKvdb, which raises and frees them.
// Single writes do not wait for the disk; they set unsynced, and gTableFree then syncs once before
// it closes. Fetching in gTableUpdate needs the borrowed owner, so a table without one cannot
// fetch.
const wchar_t kLockName[] = L"LOCK.glck";
// Counted in UTF-8 bytes without the terminator, so a path of 1023 bytes is accepted and one of
// 1024 raises ENAMETOOLONG, however few characters it has.
const size_t kMaxNarrowPath = 1023;

// Raises LevelDB's message as text (never as a format) and frees it.
void raiseKvdb(char *message)
{
    // A missing message and a failed conversion both leave text null, and the error is then raised
    // without detail.
    wchar_t *text = message ? gStrdupfromutf8(message) : nullptr;
    if (text)
        gRaiseKvdbErr(L"%s", text);
    else
        gRaiseKvdbErr(nullptr);
    gFree(text);
    leveldb_free(message);
}

bool isOpen(const gTable *table)
{
    return table && table->db;
}

// Opens by id with creation allowed, so an id that has no database yet gets an empty one. Owner
// and id are filled in only here; gTableOpen leaves both zero.
gTable *openOwned(gRepository *repository, const gOid *id)
{
    wchar_t folder[G_PATH_MAX];
    if (!xTablePath(folder, repository, id))
        return nullptr;
    gTable *table = gTableOpen(folder, true);
    if (table) {
        table->owner = repository;
        table->id = *id;
    }
    return table;
}

} // namespace

const leveldb_readoptions_t *xTableReadOptions()
{
    // Made on the first call and kept for the life of the process, so callers must not destroy it.
    static leveldb_readoptions_t *options = leveldb_readoptions_create();
    return options;
}

const leveldb_writeoptions_t *xTableWriteOptions()
{
    static leveldb_writeoptions_t *options = leveldb_writeoptions_create();
    return options;
}

const leveldb_writeoptions_t *xTableSyncOptions()
{
    static leveldb_writeoptions_t *options = [] {
        leveldb_writeoptions_t *made = leveldb_writeoptions_create();
        leveldb_writeoptions_set_sync(made, 1);
        return made;
    }();
    // The sync setting is asked on each call, so a change in it takes effect at the next write
    // although the options object is made only once.
    return xIoSyncing() ? options : xTableWriteOptions();
}

bool xTablePath(wchar_t *folder, gRepository *repository, const gOid *id)
{
    wchar_t digits[G_OID_HEXSZ + 1];
    const wchar_t *root = gRepositoryPath(repository);
    if (!root || !gOidFormat(digits, id))
        return false;
    // The first two hex digits become a folder of their own, which spreads the tables over at most
    // 256 folders. An id starting 3fa9 ends up under tables/3f/a9 and so on.
    wchar_t head[3] = {digits[0], digits[1], L'\0'};
    return gPathBuild(folder, root, L"tables", head, digits + 2, nullptr);
}

gTable *gTableOpen(const wchar_t *path, bool create)
{
    if (!path || !*path) {
        X_INVALID_ARGS(xTableSource);
        return nullptr;
    }
    leveldb_options_t *options = leveldb_options_create();
    if (!options) {
        gRaiseKvdbErr(nullptr);
        return nullptr;
    }
    leveldb_options_set_create_if_missing(options, create ? 1 : 0);
    // The zeroed record lets gTableFree clean up a table that got only part of the way, since db
    // and lock stay null until they are really obtained.
    gTable *table = (gTable *)gCalloc(1, sizeof(gTable));
    char *narrow = gStrduptoutf8(path);
    if (!table || !narrow || !(table->path = gStrdupW(path))) {
        leveldb_options_destroy(options);
        gFree(narrow);
        if (table)
            gFree(table);
        X_NO_MEMORY(xTableSource);
        return nullptr;
    }
    // LevelDB creates the database folder itself but not missing parents, so the path is prepared
    // before the open.
    gMkPath(path);
    char *error = nullptr;
    if (std::strlen(narrow) > kMaxNarrowPath) {
        gRaiseStdErr(ENAMETOOLONG, nullptr);
    } else {
        table->db = leveldb_open(options, narrow, &error);
        if (!table->db)
            raiseKvdb(error);
    }
    leveldb_options_destroy(options);
    gFree(narrow);
    // The lock file lies inside the database folder, beside LevelDB's own file named LOCK, and is
    // taken only when the open succeeded.
    wchar_t lockPath[G_PATH_MAX];
    if (table->db && gPathBuild(lockPath, path, kLockName, nullptr))
        table->lock = gShareWait(lockPath, L"w+bSTD", 0);
    // One test covers every failure above, because without a database no lock is attempted. If
    // only the lock failed, gTableFree also closes the database that was just opened.
    if (!table->lock) {
        gTableFree(table);
        return nullptr;
    }
    return table;
}

gTable *gTableRand(gRepository *repository)
{
    if (!repository) {
        X_INVALID_ARGS(xTableSource);
        return nullptr;
    }
    gOid id;
    wchar_t folder[G_PATH_MAX];
    // Draws ids until one has no folder yet, since openOwned would otherwise open the existing
    // table of that id instead of a new one.
    do {
        if (!gOidRand(&id) || !xTablePath(folder, repository, &id))
            return nullptr;
    } while (gPathExists(folder));
    return openOwned(repository, &id);
}

gTable *gTableByid(gRepository *repository, const gOid *id)
{
    if (!repository || !id) {
        X_INVALID_ARGS(xTableSource);
        return nullptr;
    }
    return openOwned(repository, id);
}

gTable *gTableDiscover(const wchar_t *folder, const wchar_t *ceilings, const gOid *id)
{
    gRepository *repository = gRepositoryDiscover(folder, ceilings);
    if (!repository)
        return nullptr;
    gTable *table = gTableByid(repository, id);
    // The repository is freed just below, so the borrowed owner must be cleared or it would
    // dangle. As a result gTableUpdate fails on such a table as soon as a key is missing.
    if (table)
        table->owner = nullptr;
    gRepositoryFree(repository);
    return table;
}

void gTableFree(gTable *table)
{
    if (!table)
        return;
    // The records written since the last synced write reach the disk with
    // the table's close: LevelDB syncs its log only when asked, and an
    // empty synced batch asks for everything before it.
    if (table->db && table->unsynced && xIoSyncing()) {
        leveldb_writebatch_t *nothing = leveldb_writebatch_create();
        char *error = nullptr;
        leveldb_write(table->db, xTableSyncOptions(), nothing, &error);
        leveldb_writebatch_destroy(nothing);
        if (error) {
            raiseKvdb(error);
            X_LOG_FAILURE(xTableSource);
        }
    }
    // The database closes before the lock is released, so that whoever takes the lock next does
    // not meet a database still open here.
    if (table->db)
        leveldb_close(table->db);
    gShareClose(table->lock);
    gFree(table->path);
    gFree(table);
}

const gOid *gTableId(gTable *table)
{
    if (!table) {
        X_INVALID_ARGS(xTableSource);
        return nullptr;
    }
    return &table->id;
}

gRepository *gTableOwner(gTable *table)
{
    if (!table) {
        X_INVALID_ARGS(xTableSource);
        return nullptr;
    }
    return table->owner;
}

const wchar_t *gTablePath(gTable *table)
{
    if (!table) {
        X_INVALID_ARGS(xTableSource);
        return nullptr;
    }
    return table->path;
}

gSlice *gTableGet(gTable *table, const gSlice *key)
{
    if (!isOpen(table) || !key) {
        X_INVALID_ARGS(xTableSource);
        return nullptr;
    }
    size_t size = 0;
    char *error = nullptr;
    char *value = leveldb_get(table->db, xTableReadOptions(), (const char *)key->bytes, key->size, &size, &error);
    if (error) {
        raiseKvdb(error);
        gLogReport(xTableSource, __LINE__, gLogDebug, gLogZor, L"%s", gErrorDetail());
        return nullptr;
    }
    // An absent key returns null without raising, unlike a failed read. Callers that must tell the
    // two apart have to look at the error state.
    if (!value)
        return nullptr;
    gSlice *slice = (gSlice *)gCalloc(1, sizeof(gSlice));
    if (!slice) {
        leveldb_free(value);
        X_NO_MEMORY(xTableSource);
        return nullptr;
    }
    // The slice takes over LevelDB's buffer without copying it. An empty value gives a slice with
    // null bytes and size 0, which stays distinct from the null returned for an absent key.
    if (size) {
        slice->bytes = (uint8_t *)value;
        slice->size = size;
    } else {
        leveldb_free(value);
    }
    return slice;
}

bool gTablePut(gTable *table, const gSlice *key, const gSlice *value)
{
    if (!isOpen(table) || !key)
        return X_INVALID_ARGS(xTableSource);
    char *error = nullptr;
    // A null value is stored as an empty one, so the key then exists and gTableGet returns an
    // empty slice for it.
    leveldb_put(table->db, xTableWriteOptions(), (const char *)key->bytes, key->size,
                value ? (const char *)value->bytes : "", value ? value->size : 0, &error);
    if (error) {
        raiseKvdb(error);
        return false;
    }
    table->unsynced = true;
    return true;
}

bool gTableDel(gTable *table, const gSlice *key)
{
    if (!isOpen(table) || !key)
        return X_INVALID_ARGS(xTableSource);
    char *error = nullptr;
    leveldb_delete(table->db, xTableWriteOptions(), (const char *)key->bytes, key->size, &error);
    if (error) {
        raiseKvdb(error);
        return false;
    }
    table->unsynced = true;
    return true;
}

bool gTableExport(gTable *table, gSliceList *keys, gStream *stream)
{
    if (!isOpen(table) || !keys || !stream)
        return X_INVALID_ARGS(xTableSource);
    uint64_t count = gSliceListLength(keys);
    for (uint64_t i = 0; i < count; ++i) {
        gSlice *key = gSliceListEntry(keys, i);
        // A key that is absent from the table ends the export as a failure, and the records before
        // it are already in the stream by then.
        gSlice *value = key ? gTableGet(table, key) : nullptr;
        if (!value)
            return X_INVALID_ARGS(xTableSource);
        bool written = gSliceWriteOctet(key, stream) && gSliceWriteOctet(value, stream);
        gSliceFree(value);
        if (!written)
            return false;
    }
    // A zero length closes the export; readExport sees it as an empty key and stops there, leaving
    // whatever follows in the stream unread.
    if (gStreamWrUInt32(stream, 0) != 4) {
        gRaiseStdErr(EIO, nullptr);
        xLogFailure(xTableSource, __LINE__, gLogStd);
        return false;
    }
    return true;
}

// Reads the records of an export into the batch until its end; false for
// a damaged export.
bool readExport(gStream *stream, leveldb_writebatch_t *batch)
{
    while (!gStreamEOF(stream)) {
        // Stays false unless the stream stops cleanly where the next record would begin. That
        // makes a missing end mark acceptable, while a key cut off in the middle counts as damage.
        bool endedBefore = false;
        gSlice *key = xSliceReadOctet(stream, &endedBefore);
        if (!key)
            return endedBefore;
        if (key->size == 0) {
            gSliceFree(key);
            return true;
        }
        // A key must be followed by its value. The batch copies both, so the slices can be freed
        // right after the put.
        gSlice *value = gSliceReadOctet(stream);
        if (value)
            leveldb_writebatch_put(batch, (const char *)key->bytes, key->size,
                                   value->bytes ? (const char *)value->bytes : "", value->size);
        gSliceFree(key);
        gSliceFree(value);
        if (!value)
            return false;
    }
    return true;
}

// The records go in as one batch, written durably: an import that fails
// half-way leaves the table as it was, one that succeeds survives a power
// loss.
bool gTableImport(gTable *table, gStream *stream)
{
    if (!isOpen(table) || !stream)
        return X_INVALID_ARGS(xTableSource);
    leveldb_writebatch_t *batch = leveldb_writebatch_create();
    bool imported = readExport(stream, batch);
    if (imported) {
        char *error = nullptr;
        leveldb_write(table->db, xTableSyncOptions(), batch, &error);
        if (error) {
            raiseKvdb(error);
            imported = false;
        }
    }
    leveldb_writebatch_destroy(batch);
    return imported;
}

bool gTableUpdate(gTable *table, gSliceList *keys)
{
    if (!isOpen(table) || !keys)
        return X_INVALID_ARGS(xTableSource);
    // Only keys the table lacks are requested; a record already present is not refreshed. With
    // nothing missing, the call succeeds without opening a remote, even for a table that has no
    // owner.
    gSliceList *missing = gTableMissings(table, keys);
    if (!missing)
        return false;
    if (gSliceListLength(missing) == 0) {
        gSliceListFree(missing);
        return true;
    }
    // The server's tag counter comes along with the records.
    gSlice *tag = gDwxKeyTablePrefix();
    // A successful push hands the tag to the list, which frees it later; only after a failed push
    // does it have to be freed here.
    if (!tag || !gSliceListPush(missing, tag)) {
        gSliceFree(tag);
        gSliceListFree(missing);
        return false;
    }
    gRemote *remote = table->owner ? gRemoteOpen(table->owner, nullptr) : nullptr;
    if (!remote) {
        gSliceListFree(missing);
        return X_INVALID_ARGS(xTableSource);
    }
    bool fetched = gRemoteUpdateTable(remote, table, missing, true);
    gRemoteClose(remote);
    gSliceListFree(missing);
    return fetched;
}
