// Slices: owned byte strings and their octet form.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/failure.h"
#include "objects/table.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/stream.h"

// Implements owned byte strings, in memory and as records on a stream: a four-byte length, most
// significant byte first, followed by that many bytes. A slice owns its buffer, and an empty one
// has a null pointer and size 0. gSliceNew, gSliceAlloc and gSliceDup pair with gSliceFree, while
// gSliceInit pairs with gSliceDeinit for a struct the caller provides. Reading goes through
// xSliceReadOctet, which tells a stream that ended between records from one that broke off inside
// a record; gSliceReadOctet treats both as failures.
const wchar_t xTableSource[] = L"objects/table";

namespace {

// Record lengths stay below this bit, so the largest is 0x7fffffff bytes. Writing and reading both
// hold to the limit.
const uint32_t kTopBit = 0x80000000u;
// A peer's length claims nothing until its bytes arrive: the buffer grows
// by at most this much before the next read.
const uint64_t kReadChunk = 64 * 1024;

void streamFailure(int errnum)
{
    gRaiseStdErr(errnum, nullptr);
    xLogFailure(xTableSource, __LINE__, gLogStd);
}

// Reads exactly size bytes into a malloc'd buffer grown as they arrive.
bool readBytes(gStream *stream, uint64_t size, uint8_t **out)
{
    uint8_t *bytes = nullptr;
    uint64_t filled = 0;
    while (filled < size) {
        // Asks for 64 KiB at first and then for no more than has already arrived, so the buffer at
        // most doubles each round. For 200000 bytes the reads are 65536, 65536 and 68928. Size 0
        // skips the loop and yields a null buffer.
        uint64_t want = std::min(size - filled, std::max(filled, kReadChunk));
        // The result goes into its own variable so that the old buffer can still be freed when
        // growing fails.
        uint8_t *grown = (uint8_t *)gRealloc(bytes, filled + want);
        if (!grown) {
            gFree(bytes);
            X_NO_MEMORY(xTableSource);
            return false;
        }
        bytes = grown;
        uint64_t got = gStreamRead(stream, bytes + filled, want);
        filled += got;
        if (got < want) {
            gFree(bytes);
            streamFailure(EIO);
            return false;
        }
    }
    *out = bytes;
    return true;
}

} // namespace

gSlice *gSliceNew(const void *bytes, uint64_t size)
{
    if (!bytes) {
        X_INVALID_ARGS(xTableSource);
        return nullptr;
    }
    gSlice *slice = gSliceAlloc(size);
    if (slice && size)
        std::memcpy(slice->bytes, bytes, size);
    return slice;
}

gSlice *gSliceAlloc(uint64_t size)
{
    gSlice *slice = (gSlice *)gCalloc(1, sizeof(gSlice));
    // For size 0 no buffer is allocated and bytes stays null from gCalloc. Otherwise the content
    // is left for the caller to fill.
    if (slice && size) {
        slice->bytes = (uint8_t *)gMalloc(size);
        if (!slice->bytes) {
            gFree(slice);
            slice = nullptr;
        }
    }
    if (!slice) {
        X_NO_MEMORY(xTableSource);
        return nullptr;
    }
    slice->size = size;
    return slice;
}

gSlice *gSliceDup(const gSlice *slice)
{
    if (!slice) {
        X_INVALID_ARGS(xTableSource);
        return nullptr;
    }
    gSlice *copy = gSliceAlloc(slice->size);
    if (copy && slice->size)
        std::memcpy(copy->bytes, slice->bytes, slice->size);
    return copy;
}

void gSliceFree(gSlice *slice)
{
    if (!slice)
        return;
    gFree(slice->bytes);
    gFree(slice);
}

bool gSliceInit(gSlice *slice, const void *bytes, uint64_t size)
{
    if (!slice) {
        X_INVALID_ARGS(xTableSource);
        return false;
    }
    // Emptied before any check can fail, so gSliceDeinit may follow a failed call. Whatever the
    // struct held before is overwritten without being freed.
    slice->bytes = nullptr;
    slice->size = 0;
    if (size == 0)
        return true;
    if (!bytes) {
        X_INVALID_ARGS(xTableSource);
        return false;
    }
    slice->bytes = (uint8_t *)gMalloc(size);
    if (!slice->bytes) {
        X_NO_MEMORY(xTableSource);
        return false;
    }
    std::memcpy(slice->bytes, bytes, size);
    slice->size = size;
    return true;
}

void gSliceDeinit(gSlice *slice)
{
    if (!slice)
        return;
    gFree(slice->bytes);
    slice->bytes = nullptr;
    slice->size = 0;
}

uint64_t gSliceSize(const gSlice *slice)
{
    if (!slice) {
        X_INVALID_ARGS(xTableSource);
        return 0;
    }
    return slice->size;
}

uint8_t *gSliceData(const gSlice *slice)
{
    if (!slice) {
        X_INVALID_ARGS(xTableSource);
        return nullptr;
    }
    return slice->bytes;
}

int gSliceCompare(const gSlice *a, const gSlice *b)
{
    // Null sorts before any slice, and two nulls are equal: (0) - (1) gives -1.
    if (!a || !b)
        return (a != nullptr) - (b != nullptr);
    // Length decides before content, so the one byte ff sorts before the two bytes 00 00.
    if (a->size != b->size)
        return a->size < b->size ? -1 : 1;
    if (a->size == 0)
        return 0;
    int order = std::memcmp(a->bytes, b->bytes, a->size);
    return (order > 0) - (order < 0);
}

bool gSliceWriteOctet(const gSlice *slice, gStream *stream)
{
    if (!slice || !stream) {
        X_INVALID_ARGS(xTableSource);
        return false;
    }
    // Refused before the first write, so an oversized slice leaves the stream untouched.
    if (slice->size >= kTopBit) {
        gRaiseStdErr(EFBIG, nullptr);
        X_LOG_FAILURE(xTableSource);
        return false;
    }
    if (gStreamWrUInt32(stream, (uint32_t)slice->size) != 4 ||
        (slice->size && gStreamWrite(stream, slice->bytes, slice->size) != slice->size)) {
        streamFailure(EIO);
        return false;
    }
    return true;
}

gSlice *xSliceReadOctet(gStream *stream, bool *endedBefore)
{
    *endedBefore = false;
    if (!stream) {
        X_INVALID_ARGS(xTableSource);
        return nullptr;
    }
    uint8_t prefix[4];
    uint64_t got = gStreamRead(stream, prefix, sizeof prefix);
    // Only a stream that ends without error before the first byte sets endedBefore, and then
    // nothing is raised. One to three bytes, or a stream error, go to the failure below.
    if (got == 0 && !gStreamError(stream) && gStreamEOF(stream)) {
        *endedBefore = true;
        return nullptr;
    }
    // The bytes 00 00 01 02 give 258.
    uint32_t size = (uint32_t)prefix[0] << 24 | (uint32_t)prefix[1] << 16 | (uint32_t)prefix[2] << 8 | prefix[3];
    if (got < sizeof prefix || (size & kTopBit)) {
        streamFailure(EIO);
        return nullptr;
    }
    // Built by hand and not with gSliceAlloc, which would allocate the whole claimed length before
    // a single byte had arrived.
    gSlice *slice = (gSlice *)gCalloc(1, sizeof(gSlice));
    if (!slice) {
        X_NO_MEMORY(xTableSource);
        return nullptr;
    }
    if (!readBytes(stream, size, &slice->bytes)) {
        gFree(slice);
        return nullptr;
    }
    slice->size = size;
    return slice;
}

gSlice *gSliceReadOctet(gStream *stream)
{
    bool endedBefore = false;
    gSlice *slice = xSliceReadOctet(stream, &endedBefore);
    // xSliceReadOctet raises nothing at a clean end, so the failure is raised here for callers
    // that need a slice.
    if (endedBefore)
        streamFailure(EIO);
    return slice;
}
