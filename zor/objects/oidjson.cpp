// The JSON form of id lists: an array of 40-digit id strings.
#include "common/failure.h"
#include "zor/error.h"
#include "zor/json.h"
#include "zor/oid.h"

namespace {

// Converts id lists to JSON arrays and back, letting an optional filter decide on each id. Both
// directions walk the input in order, ask judge for a verdict and build a new result that the
// caller owns. An error or a cancel frees the partial result and returns null, while a stop
// returns what was gathered so far.
const wchar_t kSource[] = L"objects/oid";

enum Verdict { keep, skip, stop, cancel };

// Without a filter every id is kept. Otherwise 0 keeps, a positive result skips, -1 stops, and
// anything lower, such as -2, cancels.
Verdict judge(gOidFilter filter, const gOid *id, void *user)
{
    if (!filter)
        return keep;
    int result = filter(id, user);
    if (result == 0)
        return keep;
    if (result > 0)
        return skip;
    return result == -1 ? stop : cancel;
}

// Any class other than canceled or out of memory is raised as invalid arguments.
void fail(int32_t klass)
{
    if (klass == gErrCanceled)
        gRaiseCanceled(nullptr);
    else if (klass == gErrNoMemory)
        gRaiseNoMemory(nullptr);
    else
        gRaiseInvalidArgs(nullptr);
    X_LOG_FAILURE(kSource);
}

} // namespace

gJson *gOidListToJson(gOidList *list, gOidFilter filter, void *user)
{
    if (!list) {
        fail(gErrInvalidArgs);
        return nullptr;
    }
    gJson *array = gJsonNewArray(nullptr);
    if (!array) {
        fail(gErrNoMemory);
        return nullptr;
    }
    uint64_t count = gOidListLength(list);
    for (uint64_t i = 0; i < count; ++i) {
        const gOid *id = gOidListEntry(list, i);
        Verdict verdict = judge(filter, id, user);
        if (verdict == skip)
            continue;
        // The id that brought the stop is itself left out.
        if (verdict == stop)
            break;
        if (verdict == cancel) {
            gJsonFree(array);
            fail(gErrCanceled);
            return nullptr;
        }
        gJson *element = gJsonNewId(id);
        if (!element || !gJsonArrayPush(array, element)) {
            // The element was not taken by the array when the push failed, so it is released
            // separately.
            gJsonFree(element);
            gJsonFree(array);
            fail(gErrNoMemory);
            return nullptr;
        }
    }
    return array;
}

gOidList *gOidListFromJson(gJson *array, gOidFilter filter, void *user)
{
    if (!array || !gJsonIsArray(array)) {
        fail(gErrInvalidArgs);
        return nullptr;
    }
    gOidList *list = gOidListNew();
    if (!list)
        return nullptr;
    uint64_t count = gJsonArraySize(array);
    for (uint64_t i = 0; i < count; ++i) {
        gJson *element = gJsonArrayAt(array, i);
        gOid id;
        // One element that is not a string holding an id rejects the whole array, even when the
        // filter would have skipped it.
        if (!element || !gJsonIsString(element) || !gJsonGetId(&id, element)) {
            gOidListFree(list);
            fail(gErrInvalidArgs);
            return nullptr;
        }
        Verdict verdict = judge(filter, &id, user);
        if (verdict == skip)
            continue;
        if (verdict == stop)
            break;
        if (verdict == cancel) {
            gOidListFree(list);
            fail(gErrCanceled);
            return nullptr;
        }
        // The list stores its own copy, so the local id can be reused in the next round.
        if (!gOidListPush(list, &id)) {
            gOidListFree(list);
            return nullptr;
        }
    }
    return list;
}
