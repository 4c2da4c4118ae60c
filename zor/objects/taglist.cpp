// Tag lists: owned entries in the order they were added, kept unique by
// name through the upsert functions.
#include "objects/tag.h"

#include "common/failure.h"
#include "zor/error.h"
#include "zor/vector.h"

namespace {

// A list is a vector of entry pointers that compares with compareEntries and releases with
// releaseEntry. The upsert functions build a fresh entry and put it in the place of the one with
// the same name, or at the end. gTagListPush adds an entry as it is, without looking for its name.
// Entries returned by index or name stay the list's, while a popped one passes to the caller.
int compareEntries(const void *a, const void *b)
{
    return gTagEntryCompare(static_cast<const gTagEntry *>(a), static_cast<const gTagEntry *>(b));
}

void releaseEntry(void *entry)
{
    gTagEntryFree(static_cast<gTagEntry *>(entry));
}

// Makes no range check of its own: callers pass an index below count.
gTagEntry *entryAt(const gTagList *list, uint64_t index)
{
    gTagEntry *entry = nullptr;
    gVectorAt(list, index, &entry);
    return entry;
}

// A linear search that gives the first match, or -1 without raising an error.
int64_t indexOf(const gTagList *list, const wchar_t *name)
{
    for (uint64_t i = 0; i < list->count; i++)
        if (gTagEntryIsNamed(entryAt(list, i), name))
            return (int64_t)i;
    return -1;
}

} // namespace

gTagList *gTagListNew(void)
{
    gTagList *list = gVectorNewPtr(0, compareEntries, releaseEntry);
    if (!list)
        X_LOG_FAILURE(kTagSource);
    return list;
}

void gTagListFree(gTagList *list)
{
    gVectorFree(list);
}

// On success the list owns the entry; after a failure it is still the caller's to free.
bool gTagListPush(gTagList *list, gTagEntry *entry)
{
    if (!list || !entry) {
        X_INVALID_ARGS(kTagSource);
        return false;
    }
    if (!gVectorPush(list, entry)) {
        X_LOG_FAILURE(kTagSource);
        return false;
    }
    return true;
}

gTagEntry *gTagListPop(gTagList *list)
{
    if (!list) {
        X_INVALID_ARGS(kTagSource);
        return nullptr;
    }
    if (list->count == 0) {
        gRaiseOutOfRange(nullptr);
        X_LOG_FAILURE(kTagSource);
        return nullptr;
    }
    gTagEntry *entry = entryAt(list, list->count - 1);
    // The false keeps the vector from releasing the entry, which now belongs to the caller.
    gVectorPop(list, false);
    return entry;
}

// Replaces both sides of a present entry: a side passed as NULL is lost. To change one side and
// keep the other, use gTagListUpsertTheirs or gTagListUpsertOurs.
bool gTagListUpsert(gTagList *list, gTag *theirs, gTag *ours)
{
    if (!list || (!theirs && !ours)) {
        X_INVALID_ARGS(kTagSource);
        return false;
    }
    // Made before the old entry is touched, because theirs or ours may belong to that entry and
    // must be duplicated while it still exists.
    gTagEntry *entry = gTagEntryNew(theirs, ours);
    if (!entry)
        return false;
    for (uint64_t i = 0; i < list->count; i++) {
        if (!gTagEntryIsEqual(entryAt(list, i), entry))
            continue;
        // Setting in place keeps the entry's position in the list.
        if (gVectorSet(list, i, entry))
            return true;
        gTagEntryFree(entry);
        X_LOG_FAILURE(kTagSource);
        return false;
    }
    if (gVectorPush(list, entry))
        return true;
    gTagEntryFree(entry);
    X_LOG_FAILURE(kTagSource);
    return false;
}

bool gTagListUpsertTheirs(gTagList *list, gTag *tag)
{
    if (!list || !tag) {
        X_INVALID_ARGS(kTagSource);
        return false;
    }
    // The local side of a present entry is carried over, so that only the server's side changes.
    gTagEntry *current = gTagListLookup(list, gTagName(tag));
    return gTagListUpsert(list, tag, current ? current->ours : nullptr);
}

bool gTagListUpsertOurs(gTagList *list, gTag *tag)
{
    if (!list || !tag) {
        X_INVALID_ARGS(kTagSource);
        return false;
    }
    gTagEntry *current = gTagListLookup(list, gTagName(tag));
    return gTagListUpsert(list, current ? current->theirs : nullptr, tag);
}

bool gTagListRemove(gTagList *list, const wchar_t *name)
{
    if (!list || !name) {
        X_INVALID_ARGS(kTagSource);
        return false;
    }
    // Runs from the end, so a removal does not shift entries still to be tested. With 3 entries i
    // is 2, 1, 0; with none the body does not run. All matches go, as gTagListPush can add a name
    // twice.
    for (uint64_t i = list->count; i-- > 0;)
        if (gTagEntryIsNamed(entryAt(list, i), name))
            gVectorRemove(list, i);
    // A name that is not in the list is no failure.
    return true;
}

bool gTagListClear(gTagList *list)
{
    if (!list) {
        X_INVALID_ARGS(kTagSource);
        return false;
    }
    // The list itself stays usable; only its entries go.
    gVectorRemoveAll(list);
    return true;
}

uint64_t gTagListLength(const gTagList *list)
{
    if (!list) {
        X_INVALID_ARGS(kTagSource);
        return 0;
    }
    return list->count;
}

bool gTagListIsEmpty(const gTagList *list)
{
    if (!list) {
        X_INVALID_ARGS(kTagSource);
        // A missing list counts as empty, so a loop that runs until the list is empty ends.
        return true;
    }
    return list->count == 0;
}

gTagEntry *gTagListEntry(const gTagList *list, uint64_t index)
{
    if (!list) {
        X_INVALID_ARGS(kTagSource);
        return nullptr;
    }
    // An index past the end raises an error, whereas a name that gTagListLookup does not find
    // gives a quiet NULL.
    if (index >= list->count) {
        gRaiseOutOfRange(nullptr);
        X_LOG_FAILURE(kTagSource);
        return nullptr;
    }
    return entryAt(list, index);
}

gTagEntry *gTagListLookup(const gTagList *list, const wchar_t *name)
{
    if (!list || !name) {
        X_INVALID_ARGS(kTagSource);
        return nullptr;
    }
    int64_t index = indexOf(list, name);
    return index < 0 ? nullptr : entryAt(list, (uint64_t)index);
}

bool gTagListExists(const gTagList *list, const wchar_t *name)
{
    // Unlike its neighbours it answers false for missing arguments without raising.
    if (!list || !name)
        return false;
    return indexOf(list, name) >= 0;
}
