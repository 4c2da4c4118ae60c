// Slice lists: the key sets of table pulls, and their octet form.
#include <cerrno>

#include "common/failure.h"
#include "objects/table.h"
#include "zor/error.h"
#include "zor/stream.h"
#include "zor/vector.h"

namespace {

// Keeps slices in a vector that sorts them with gSliceCompare and releases them with gSliceFree,
// and carries such a list over a stream. On the stream a list is its slices one after another,
// closed by a zero length. gSliceListWriteOctet is gSliceListWriteRange over the whole list, and
// gSliceListReadOctet reads until it meets the closing zero.
const uint64_t kInitialCapacity = 8;

int compareSlices(const void *a, const void *b)
{
    return gSliceCompare((const gSlice *)a, (const gSlice *)b);
}

void releaseSlice(void *slice)
{
    gSliceFree((gSlice *)slice);
}

} // namespace

gSliceList *gSliceListNew(void)
{
    gSliceList *list = gVectorNewPtr(kInitialCapacity, compareSlices, releaseSlice);
    if (!list)
        X_LOG_FAILURE(xTableSource);
    return list;
}

void gSliceListFree(gSliceList *list)
{
    gVectorFree(list);
}

uint64_t gSliceListLength(gSliceList *list)
{
    if (!list)
        return X_INVALID_ARGS(xTableSource);
    return gVectorSize(list);
}

gSlice *gSliceListEntry(gSliceList *list, uint64_t index)
{
    if (!list) {
        X_INVALID_ARGS(xTableSource);
        return nullptr;
    }
    gSlice *slice = nullptr;
    if (index >= gVectorSize(list)) {
        gRaiseInvalidArgs(nullptr);
        return nullptr;
    }
    // The slice handed out still belongs to the list, so the caller must not free it.
    gVectorAt(list, index, &slice);
    return slice;
}

bool gSliceListPush(gSliceList *list, gSlice *slice)
{
    if (!list || !slice)
        return X_INVALID_ARGS(xTableSource);
    // On success the list owns the slice; on failure it stays with the caller, which is why
    // gSliceListReadOctet frees it then.
    return gVectorPush(list, slice);
}

bool gSliceListClear(gSliceList *list)
{
    if (!list)
        return X_INVALID_ARGS(xTableSource);
    gVectorRemoveAll(list);
    return true;
}

bool gSliceListSort(gSliceList *list)
{
    if (!list)
        return X_INVALID_ARGS(xTableSource);
    return gVectorSort(list);
}

bool gSliceListExists(gSliceList *list, const gSlice *slice)
{
    if (!list || !slice)
        return X_INVALID_ARGS(xTableSource);
    // A sorted list is searched by the vector, where a negative position means absent. Otherwise
    // each slice is compared in turn, by content and not by address.
    if (gVectorIsSorted(list))
        return gVectorSearch(list, slice) >= 0;
    uint64_t count = gVectorSize(list);
    for (uint64_t i = 0; i < count; ++i)
        if (gSliceCompare(gSliceListEntry(list, i), slice) == 0)
            return true;
    return false;
}

bool gSliceListWriteRange(gSliceList *list, uint64_t first, uint64_t count, gStream *stream)
{
    // A null list passes only with first and count both 0, and then just the closing zero is
    // written.
    if (!stream || (!list && (first || count)))
        return X_INVALID_ARGS(xTableSource);
    uint64_t length = list ? gVectorSize(list) : 0;
    if (count && first >= length) {
        gRaiseOutOfRange(nullptr);
        X_LOG_FAILURE(xTableSource);
        return false;
    }
    // Clips the range without letting first + count overflow: with length 10, first 8 and count 5,
    // 5 exceeds 2 and end becomes 10. With count 0 the test fails even when first lies past the
    // end, so end equals first and the loop does not run.
    uint64_t end = (count > length - first) ? length : first + count;
    for (uint64_t i = first; i < end; ++i) {
        gSlice *slice = gSliceListEntry(list, i);
        if (!slice)
            return X_INVALID_ARGS(xTableSource);
        if (!gSliceWriteOctet(slice, stream))
            return false;
    }
    // This zero length is the end mark that gSliceListReadOctet looks for.
    if (gStreamWrUInt32(stream, 0) != 4) {
        gRaiseStdErr(EIO, nullptr);
        xLogFailure(xTableSource, __LINE__, gLogStd);
        return false;
    }
    return true;
}

bool gSliceListWriteOctet(gSliceList *list, gStream *stream)
{
    if (!list || !stream)
        return X_INVALID_ARGS(xTableSource);
    return gSliceListWriteRange(list, 0, gVectorSize(list), stream);
}

gSliceList *gSliceListReadOctet(gStream *stream)
{
    if (!stream) {
        X_INVALID_ARGS(xTableSource);
        return nullptr;
    }
    gSliceList *list = gSliceListNew();
    while (list) {
        gSlice *slice = gSliceReadOctet(stream);
        if (slice && slice->size == 0) {
            gSliceFree(slice);
            break;
        }
        // A null slice here includes a stream that ended before the closing zero, so a list that
        // was cut off is never returned in part. Clearing list ends the loop.
        if (!slice || !gSliceListPush(list, slice)) {
            gSliceFree(slice);
            gSliceListFree(list);
            list = nullptr;
        }
    }
    return list;
}
