// The block pool: chunks aligned to their size, so that a block finds its
// chunk's header by masking its address.
#include "common/blockpool.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#ifdef X_BLOCKS_ON_HEAP

void *xBlockTake(size_t size) {
    return malloc(size ? size : 1);
}

void xBlockGive(void *block, size_t) {
    free(block);
}

#else

__thread xBlockCarver tBlockCarver;

namespace {

// The header of a chunk. Balance counts the blocks given back by threads
// other than the carving one, less, once the carving thread has moved on
// to another chunk, the blocks it carved and did not give back itself; the
// chunk is freed by whoever brings it to zero after that.
struct alignas(64) xChunk {
    std::atomic<int64_t> balance;
};

// The thread's state is plain data, so that reaching it costs no guard.
// Carved counts the thread's blocks of its current chunk that it has not
// given back. Blocks of other chunks are mostly given back in runs, as a
// document is freed in the order it was built: the thread owes such a run
// to its chunk's balance and settles it when the run ends.
using xCarver = xBlockCarver;

xChunk *xChunkOf(void *block) {
    return reinterpret_cast<xChunk *>(reinterpret_cast<uintptr_t>(block) & ~(uintptr_t(kBlockChunkBytes) - 1));
}

void xSettle(xChunk *chunk, int64_t delta) {
    if (chunk->balance.fetch_add(delta, std::memory_order_acq_rel) + delta == 0) {
        chunk->~xChunk();
        free(chunk);
    }
}

// The carving thread lets go of its chunk.
void xRetire(xCarver &carver) {
    if (!carver.chunk)
        return;
    xSettle(static_cast<xChunk *>(carver.chunk), -carver.carved);
    carver.chunk = nullptr;
    carver.next = carver.end = nullptr;
    carver.carved = 0;
}

void xSettleOwed(xCarver &carver) {
    if (!carver.owed)
        return;
    xSettle(static_cast<xChunk *>(carver.owed), carver.owing);
    carver.owed = nullptr;
    carver.owing = 0;
}

struct xRetirer {
    bool armed = false;
    ~xRetirer() {
        tBlockCarver.ending = true;
        xRetire(tBlockCarver);
        xSettleOwed(tBlockCarver);
    }
};

thread_local xRetirer tRetirer;

__attribute__((noinline)) bool xNewChunk(xCarver &carver) {
    void *memory = aligned_alloc(kBlockChunkBytes, kBlockChunkBytes);
    if (!memory)
        return false;
    xRetire(carver);
    // The first chunk of a thread ties it to the retirer; a block taken
    // while the thread ends gets a chunk of its own, let go at once.
    if (!carver.ending)
        tRetirer.armed = true;
    carver.chunk = new (memory) xChunk{{0}};
    carver.next = static_cast<char *>(memory) + sizeof(xChunk);
    carver.end = static_cast<char *>(memory) + kBlockChunkBytes;
    return true;
}

}  // namespace

void *xBlockTakeSlow(size_t size) {
    size = xBlockRound(size ? size : 1);
    if (size > kBlockLargest)
        return malloc(size);
    xCarver &carver = tBlockCarver;
    if (static_cast<size_t>(carver.end - carver.next) < size && !xNewChunk(carver))
        return nullptr;
    void *block = carver.next;
    carver.next += size;
    carver.carved++;
    if (carver.ending)
        xRetire(carver);
    return block;
}

void xBlockGiveSlow(void *block, size_t size) {
    if (!block)
        return;
    // Rounding keeps a size on its side of kBlockLargest.
    if (size > kBlockLargest) {
        free(block);
        return;
    }
    // The inline path has taken the blocks of the current chunk and of the
    // run being given back: this one starts a new run.
    xCarver &carver = tBlockCarver;
    xSettleOwed(carver);
    carver.owed = xChunkOf(block);
    carver.owing = 1;
    if (carver.ending)
        xSettleOwed(carver);
}

#endif
