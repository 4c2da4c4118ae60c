// Chunks: the byte runs that pass between a transport and an echo.
#include "zor/transfer.h"

#include "common/failure.h"
#include "zor/memory.h"
#include "zor/stream.h"

namespace {

const wchar_t kSource[] = L"network/chunk";

} // namespace

// The chunk takes over bytes: gChunkFree passes them to gFree, so they must come from the matching
// allocator.
gChunk *gChunkNew(void *bytes, uint64_t size)
{
    auto *chunk = static_cast<gChunk *>(gCalloc(1, sizeof(gChunk)));
    if (!chunk) {
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    gChunkInit(chunk, bytes, size);
    return chunk;
}

// Overwrites base without freeing it, which suits a fresh chunk or one that only borrows its
// bytes.
bool gChunkInit(gChunk *chunk, void *bytes, uint64_t size)
{
    if (!chunk)
        return X_INVALID_ARGS(kSource);
    chunk->base = static_cast<uint8_t *>(bytes);
    chunk->size = size;
    chunk->capacity = size;
    return true;
}

bool gChunkSet(gChunk *chunk, void *bytes, uint64_t size)
{
    if (!chunk)
        return X_INVALID_ARGS(kSource);
    // The old block goes first, so bytes must not point into it.
    gFree(chunk->base);
    return gChunkInit(chunk, bytes, size);
}

uint8_t *gChunkBase(const gChunk *chunk)
{
    if (!chunk) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return chunk->base;
}

uint64_t gChunkSize(const gChunk *chunk)
{
    if (!chunk) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    return chunk->size;
}

// A block that cannot grow leaves the chunk as it was: nothing is read into
// a block too small for the count.
bool gChunkPull(gChunk *chunk, gStream *stream, uint64_t count)
{
    if (!chunk || !stream)
        return X_INVALID_ARGS(kSource);
    // The block only grows: with a capacity of 8, a count of 20 enlarges it to 20, and a later
    // count of 10 reuses it.
    if (chunk->capacity < count) {
        void *grown = gRealloc(chunk->base, count);
        if (!grown)
            return X_NO_MEMORY(kSource);
        chunk->base = static_cast<uint8_t *>(grown);
        chunk->capacity = count;
    }
    uint64_t got = count ? gStreamRead(stream, chunk->base, count) : 0;
    // A short read without a stream error is the end of the data and succeeds: 5 bytes left for a
    // count of 20 give a size of 5. After an error the size is 0 but the block stays with the
    // chunk.
    if (got < count && gStreamError(stream)) {
        chunk->size = 0;
        return false;
    }
    chunk->size = got;
    return true;
}

void gChunkFree(gChunk *chunk)
{
    if (!chunk)
        return;
    gFree(chunk->base);
    gFree(chunk);
}
