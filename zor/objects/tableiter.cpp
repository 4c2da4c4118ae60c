// Table iterators and the presence tests built on them.
#include <cstring>

#include "common/failure.h"
#include "objects/table.h"
#include "objects/tableimpl.h"
#include "zor/error.h"
#include "zor/memory.h"

namespace {

// Refreshes the views after a move.
bool settle(gTableIter *iterator)
{
    // Cleared first, so that an iterator which has run off either end shows empty slices and not
    // pointers into memory LevelDB may have reused.
    iterator->key = {};
    iterator->value = {};
    if (leveldb_iter_valid(iterator->it)) {
        size_t size = 0;
        iterator->key.bytes = (uint8_t *)leveldb_iter_key(iterator->it, &size);
        iterator->key.size = size;
        iterator->value.bytes = (uint8_t *)leveldb_iter_value(iterator->it, &size);
        iterator->value.size = size;
    }
    // True means that the move was carried out, not that a record was found. After a seek past the
    // last key the result is still true, and gTableIterDone tells the difference.
    return true;
}

bool usable(gTableIter *iterator)
{
    return iterator && iterator->it;
}

// Whether the iterator, after a seek to the key, sits on exactly that key.
bool seekExact(gTableIter *iterator, const gSlice *key)
{
    gTableIterSeek(iterator, key);
    const gSlice *found = &iterator->key;
    // A seek stops at the first key not less than the one asked for: with keys a and c, seeking b
    // lands on c. Size and bytes must therefore both match. An empty key skips memcmp because its
    // bytes may be null.
    return !gTableIterDone(iterator) && found->size == key->size &&
           (key->size == 0 || std::memcmp(found->bytes, key->bytes, key->size) == 0);
}

} // namespace

gTableIter *gTableIterNew(gTable *table)
{
    if (!table || !table->db) {
        X_INVALID_ARGS(xTableSource);
        return nullptr;
    }
    gTableIter *iterator = (gTableIter *)gCalloc(1, sizeof(gTableIter));
    if (!iterator) {
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(xTableSource);
        return nullptr;
    }
    // The iterator sees the table as it is at this moment, and later writes do not show up in it.
    // It starts on no record, so a seek must come before the first step, and it has to be freed
    // before the table is closed.
    iterator->it = leveldb_create_iterator(table->db, xTableReadOptions());
    if (!iterator->it) {
        gFree(iterator);
        gRaiseKvdbErr(nullptr);
        return nullptr;
    }
    return iterator;
}

bool gTableIterFree(gTableIter *iterator)
{
    if (!iterator)
        return X_INVALID_ARGS(xTableSource);
    if (iterator->it)
        leveldb_iter_destroy(iterator->it);
    gFree(iterator);
    return true;
}

bool gTableIterDone(gTableIter *iterator)
{
    // A null iterator counts as done, so a loop that tests this first ends at once without
    // raising.
    return !usable(iterator) || !leveldb_iter_valid(iterator->it);
}

bool gTableIterSeekToFirst(gTableIter *iterator)
{
    if (!usable(iterator))
        return X_INVALID_ARGS(xTableSource);
    leveldb_iter_seek_to_first(iterator->it);
    return settle(iterator);
}

bool gTableIterSeekToLast(gTableIter *iterator)
{
    if (!usable(iterator))
        return X_INVALID_ARGS(xTableSource);
    leveldb_iter_seek_to_last(iterator->it);
    return settle(iterator);
}

bool gTableIterSeek(gTableIter *iterator, const gSlice *key)
{
    if (!usable(iterator) || !key)
        return X_INVALID_ARGS(xTableSource);
    leveldb_iter_seek(iterator->it, (const char *)key->bytes, key->size);
    return settle(iterator);
}

bool gTableIterNext(gTableIter *iterator)
{
    // Stepping from an invalid position is not allowed in LevelDB, so it is refused here. Once a
    // step has run off an end, only a seek makes the iterator usable again.
    if (!usable(iterator) || !leveldb_iter_valid(iterator->it))
        return X_INVALID_ARGS(xTableSource);
    leveldb_iter_next(iterator->it);
    return settle(iterator);
}

bool gTableIterPrev(gTableIter *iterator)
{
    if (!usable(iterator) || !leveldb_iter_valid(iterator->it))
        return X_INVALID_ARGS(xTableSource);
    leveldb_iter_prev(iterator->it);
    return settle(iterator);
}

const gSlice *gTableIterKey(gTableIter *iterator)
{
    if (!usable(iterator)) {
        X_INVALID_ARGS(xTableSource);
        return nullptr;
    }
    // Points at the iterator's own slice, whose content changes with the next move and dies with
    // the iterator. Copy it with gSliceDup to keep it.
    return &iterator->key;
}

const gSlice *gTableIterValue(gTableIter *iterator)
{
    if (!usable(iterator)) {
        X_INVALID_ARGS(xTableSource);
        return nullptr;
    }
    return &iterator->value;
}

bool gTableKeyExist(gTable *table, const gSlice *key)
{
    if (!table || !key)
        return X_INVALID_ARGS(xTableSource);
    gTableIter *iterator = gTableIterNew(table);
    if (!iterator)
        return false;
    // False stands for an absent key as well as for a failed call; only the failure raises.
    bool present = seekExact(iterator, key);
    gTableIterFree(iterator);
    return present;
}

gSliceList *gTableMissings(gTable *table, gSliceList *keys)
{
    if (!table || !keys) {
        X_INVALID_ARGS(xTableSource);
        return nullptr;
    }
    gTableIter *iterator = gTableIterNew(table);
    if (!iterator)
        return nullptr;
    // Missing keys keep the order of the input, and one that is listed twice is reported twice. An
    // empty list means that every key is present, while null means failure.
    gSliceList *missing = gSliceListNew();
    uint64_t count = gSliceListLength(keys);
    for (uint64_t i = 0; missing && i < count; ++i) {
        gSlice *key = gSliceListEntry(keys, i);
        if (!key || seekExact(iterator, key))
            continue;
        // The result gets its own copies, so it can outlive the caller's list and be freed
        // separately.
        gSlice *copy = gSliceDup(key);
        if (!copy || !gSliceListPush(missing, copy)) {
            gSliceFree(copy);
            gSliceListFree(missing);
            // Null ends the loop through its condition, so the iterator is still freed on the way
            // out.
            missing = nullptr;
        }
    }
    gTableIterFree(iterator);
    return missing;
}
