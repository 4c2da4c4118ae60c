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

// Sizes up to this many bytes are carved; larger ones go to the heap.
const size_t kBlockLargest = 256;

// A block of at least size bytes, aligned for any of the library's records
// and not cleared; NULL when memory runs out. Not counted by the fault
// switch: callers that stand for gMalloc ask it.
void *xBlockTake(size_t size);

// Gives back a block taken with the same size. NULL is ignored. Never pass
// a block of the pool to free, gFree or gRealloc, nor a heap block here.
void xBlockGive(void *block, size_t size);

#endif
