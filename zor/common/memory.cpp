/*
 * Wraps the C allocator and builds an owned byte buffer, gBinary, on top of it. The allocating
 * calls ask xFaultAlloc first and return null when it says so, while gFree is plain free.
 * gBinarySet is the one place that copies bytes in; the creating, initialising and copying calls
 * go through it. A null data pointer with size 0 is the empty state.
 */
#include "zor/memory.h"

#include <malloc.h>
#include <stdlib.h>
#include <string.h>

#include "zor/error.h"
#include "common/failure.h"
#include "system/fault.h"

namespace {

// Blocks keep the bytes between the requested size and the usable size zero,
// so gRecalloc can zero exactly what a resize adds without a size header
// (which would make gFree unusable on blocks from the C library).
void *clearSlack(void *block, size_t size)
{
    if (block) {
        size_t usable = malloc_usable_size(block);
        if (usable > size)
            memset(static_cast<char *>(block) + size, 0, usable - size);
    }
    return block;
}

} // namespace

void *gMalloc(size_t size)
{
    if (xFaultAlloc())
        return nullptr;
    return clearSlack(malloc(size), size);
}

void *gCalloc(size_t count, size_t size)
{
    if (xFaultAlloc())
        return nullptr;
    return calloc(count, size);
}

void *gRealloc(void *block, size_t size)
{
    if (xFaultAlloc())
        return nullptr;
    return clearSlack(realloc(block, size), size);
}

void *gRecalloc(void *block, size_t count, size_t size)
{
    // The size test keeps the division from dividing by zero; the division finds a product that
    // would wrap before it is computed.
    if ((size && count > SIZE_MAX / size) || xFaultAlloc())
        return nullptr;
    size_t total = count * size;
    size_t old = block ? malloc_usable_size(block) : 0;
    void *grown = realloc(block, total);
    if (!grown)
        return nullptr;
    // If a 20-byte request got 24 usable bytes, growing to 40 clears bytes 24 to 39 here; bytes 20
    // to 23 were already cleared as slack.
    if (total > old)
        memset(static_cast<char *>(grown) + old, 0, total - old);
    return clearSlack(grown, total);
}

void gFree(void *block)
{
    free(block);
}

gBinary *gBinaryNew(const void *bytes, uint64_t size)
{
    // Zeroed memory matters: gBinarySet frees the old data pointer, which must be null on a new
    // blob.
    gBinary *blob = static_cast<gBinary *>(gCalloc(1, sizeof(gBinary)));
    if (!blob || !gBinarySet(blob, bytes, size)) {
        gFree(blob);
        X_NO_MEMORY(L"common/binary");
        return nullptr;
    }
    return blob;
}

void gBinaryFree(gBinary *blob)
{
    if (!blob)
        return;
    gBinaryDeinit(blob);
    gFree(blob);
}

// For raw storage only: the fields are overwritten without a free, so a buffer already held would
// leak.
bool gBinaryInit(gBinary *blob, const void *bytes, uint64_t size)
{
    if (!blob)
        return X_INVALID_ARGS(L"common/binary");
    blob->data = nullptr;
    blob->size = 0;
    return gBinarySet(blob, bytes, size);
}

void gBinaryDeinit(gBinary *blob)
{
    if (!blob)
        return;
    gFree(blob->data);
    blob->data = nullptr;
    blob->size = 0;
}

void gChunkDeinit(gBinary *blob)
{
    gBinaryDeinit(blob);
}

// Copies before freeing, so a failed allocation keeps the old contents and bytes may point into
// the blob's own buffer. Null bytes empty the blob whatever the size.
bool gBinarySet(gBinary *blob, const void *bytes, uint64_t size)
{
    if (!blob)
        return X_INVALID_ARGS(L"common/binary");
    if (!bytes) {
        gBinaryDeinit(blob);
        return true;
    }
    // One spare byte so that a copy of zero bytes is still a block.
    uint8_t *copy = static_cast<uint8_t *>(gMalloc(size + 1));
    if (!copy)
        return X_NO_MEMORY(L"common/binary");
    memcpy(copy, bytes, size);
    gFree(blob->data);
    blob->data = copy;
    blob->size = size;
    return true;
}

// A null or empty source leaves a null data pointer, not the one-byte block that gBinarySet makes
// for zero bytes.
bool gBinaryCopy(gBinary *blob, const gBinary *other)
{
    if (!blob)
        return X_INVALID_ARGS(L"common/binary");
    if (other && other->data && other->size > 0)
        return gBinarySet(blob, other->data, other->size);
    gBinaryDeinit(blob);
    return true;
}

// Takes ownership without copying, so bytes must be a block that gFree accepts. Attaching the
// pointer already held changes just the size.
gBinary *gBinaryAttach(gBinary *blob, void *bytes, uint64_t size)
{
    if (!blob)
        return nullptr;
    if (blob->data != bytes)
        gFree(blob->data);
    blob->data = static_cast<uint8_t *>(bytes);
    blob->size = bytes ? size : 0;
    return blob;
}

// Ownership passes to the caller, who releases the block with gFree.
uint8_t *gBinaryDeatch(gBinary *blob)
{
    if (!blob)
        return nullptr;
    uint8_t *bytes = blob->data;
    blob->data = nullptr;
    blob->size = 0;
    return bytes;
}
