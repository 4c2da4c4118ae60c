// Id lists: pointer vectors of heap ids that the list owns.
#include "common/failure.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/oid.h"
#include "zor/vector.h"

namespace {

// Keeps lists of object ids as pointer vectors set up with one comparison and one release
// function. gOidListPush stores a heap copy, so the caller's id is never tied to the list, and
// releaseId gives the vector the way to free that copy. Sorting and searching share compareIds,
// which is why a sorted list can be searched by halves.
const wchar_t kSource[] = L"objects/oid";
const uint64_t kInitialCapacity = 8;

// Reduces the memcmp result to its sign, so that -37 becomes -1 and 5 becomes 1.
int compareIds(const void *a, const void *b)
{
    int order = gOidCompare((const gOid *)a, (const gOid *)b);
    return (order > 0) - (order < 0);
}

void releaseId(void *id)
{
    gOidFree((gOid *)id);
}

} // namespace

bool gOidListInit(gOidList *list)
{
    if (!list)
        return X_INVALID_ARGS(kSource);
    return gVectorInitPtr(list, kInitialCapacity, compareIds, releaseId);
}

// Counterpart of gOidListInit, for a list whose storage belongs to the caller; lists from
// gOidListNew go to gOidListFree.
void gOidListDeinit(gOidList *list)
{
    if (list)
        gVectorDeinit(list);
}

gOidList *gOidListNew(void)
{
    return gVectorNewPtr(kInitialCapacity, compareIds, releaseId);
}

void gOidListFree(gOidList *list)
{
    gVectorFree(list);
}

uint64_t gOidListLength(gOidList *list)
{
    if (!list) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    return gVectorSize(list);
}

bool gOidListIsEmpty(gOidList *list)
{
    if (!list) {
        X_INVALID_ARGS(kSource);
        return true;
    }
    return gVectorIsEmpty(list);
}

// The returned id still belongs to the list and must not be freed by the caller. An index past the
// end gives null without raising an error here.
gOid *gOidListEntry(gOidList *list, uint64_t index)
{
    if (!list) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    gOid *id = nullptr;
    if (index >= gVectorSize(list) || !gVectorAt(list, index, &id))
        return nullptr;
    return id;
}

// An empty list is reported as invalid arguments, just as a null one is.
gOid *gOidListLast(gOidList *list)
{
    gOid *id = nullptr;
    if (!list || !gVectorLast(list, &id)) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return id;
}

bool gOidListPush(gOidList *list, const gOid *id)
{
    if (!list || !id)
        return X_INVALID_ARGS(kSource);
    gOid *copy = gOidDup(id);
    if (!copy)
        return false;
    if (!gVectorPush(list, copy)) {
        // The vector did not take the copy, so it is still ours to free.
        gOidFree(copy);
        return false;
    }
    return true;
}

bool gOidListPop(gOidList *list)
{
    if (!list)
        return X_INVALID_ARGS(kSource);
    // Checked first so that an empty list is reported as out of range.
    if (gVectorIsEmpty(list)) {
        gRaiseOutOfRange(nullptr);
        X_LOG_FAILURE(kSource);
        return false;
    }
    return gVectorPop(list, true);
}

bool gOidListRemove(gOidList *list, uint64_t index)
{
    if (!list)
        return X_INVALID_ARGS(kSource);
    if (index >= gVectorSize(list)) {
        gRaiseOutOfRange(nullptr);
        X_LOG_FAILURE(kSource);
        return false;
    }
    return gVectorRemove(list, index);
}

bool gOidListTrim(gOidList *list, uint64_t count)
{
    if (!list)
        return X_INVALID_ARGS(kSource);
    return gVectorTrim(list, count);
}

bool gOidListClear(gOidList *list)
{
    if (!list)
        return X_INVALID_ARGS(kSource);
    gVectorRemoveAll(list);
    return true;
}

bool gOidListSort(gOidList *list)
{
    if (!list)
        return X_INVALID_ARGS(kSource);
    return gVectorSort(list);
}

// Matches by value, not by pointer. The quick search depends on the order compareIds gives, so it
// is used only while the vector reports itself sorted; otherwise every entry is compared in turn.
bool gOidListExists(gOidList *list, const gOid *id)
{
    if (!list || !id)
        return X_INVALID_ARGS(kSource);
    if (gVectorIsSorted(list))
        return gVectorSearch(list, id) >= 0;
    uint64_t count = gVectorSize(list);
    for (uint64_t i = 0; i < count; ++i)
        if (gOidIsEqual(gOidListEntry(list, i), id))
            return true;
    return false;
}
