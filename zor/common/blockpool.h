// Small blocks carved in order from per-thread chunks. Documents are trees
// of many small records (values, map nodes, member names) made one after
// another and freed together; carving them from one chunk keeps a document
// in a few contiguous runs of memory, so that building and freeing it walk
// memory in order instead of chasing blocks spread over the heap.
//
// A block may be given back from any thread. A chunk goes back to the heap
// once every block carved from it has been given back, so a block that
// lives on keeps its whole chunk (kBlockChunkBytes) alive.
#ifndef ZOR_COMMON_BLOCKPOOL_H
#define ZOR_COMMON_BLOCKPOOL_H

#include <cstddef>
#include <cstdint>

// Sizes up to this many bytes are carved; larger ones go to the heap.
const size_t kBlockLargest = 256;

// Blocks are carved in steps of eight bytes.
inline size_t xBlockRound(size_t size) {
    return (size + 7) & ~static_cast<size_t>(7);
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define X_BLOCKS_ON_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define X_BLOCKS_ON_HEAP 1
#endif

#ifdef X_BLOCKS_ON_HEAP

// Under the address sanitizer every block is a heap block of its own, so
// that a leak or a use after release is reported for the block itself
// rather than hidden in a chunk that other blocks keep alive.
void *xBlockTake(size_t size);
void xBlockGive(void *block, size_t size);

#else

const size_t kBlockChunkBytes = size_t(32) << 10;

// A thread's carving state, described in blockpool.cpp; here for the
// inline paths below, which a document takes for nearly every block.
struct xBlockCarver {
    char *next;
    char *end;
    void *chunk;
    int64_t carved;
    void *owed;
    int64_t owing;
    bool ending;
};
extern __thread xBlockCarver tBlockCarver;

// The paths that the inline ones leave to: a new chunk, large sizes, and
// blocks outside the run being given back.
void *xBlockTakeSlow(size_t size);
void xBlockGiveSlow(void *block, size_t size);

// A block of at least size bytes, aligned for any of the library's records
// and not cleared; NULL when memory runs out. Not counted by the fault
// switch: callers that stand for gMalloc ask it.
inline void *xBlockTake(size_t size) {
    size_t rounded = xBlockRound(size);
    xBlockCarver &carver = tBlockCarver;
    // A size of zero wraps round and goes the slow way.
    if (rounded - 1 < kBlockLargest && rounded <= static_cast<size_t>(carver.end - carver.next)) {
        void *block = carver.next;
        carver.next += rounded;
        carver.carved++;
        return block;
    }
    return xBlockTakeSlow(size);
}

// Gives back a block taken with the same size. NULL is ignored. Never pass
// a block of the pool to free, gFree or gRealloc, nor a heap block here.
inline void xBlockGive(void *block, size_t size) {
    xBlockCarver &carver = tBlockCarver;
    void *chunk = reinterpret_cast<void *>(reinterpret_cast<uintptr_t>(block) & ~(uintptr_t(kBlockChunkBytes) - 1));
    if (size <= kBlockLargest) {
        if (carver.owed && chunk == carver.owed) {
            carver.owing++;
            return;
        }
        if (carver.chunk && chunk == carver.chunk) {
            // The last block carved is carved again by the next take.
            if (size && static_cast<char *>(block) + xBlockRound(size) == carver.next)
                carver.next = static_cast<char *>(block);
            carver.carved--;
            return;
        }
    }
    xBlockGiveSlow(block, size);
}

#endif

#endif
