/* Deferred-free rings. Each thread has one of 65,536 slots that keeps the
 * temporary results the library returns; a result lives until the ring has
 * taken 65,536 more or the thread calls gThreadCleanup. */
#ifndef ZOR_RECYCLE_H
#define ZOR_RECYCLE_H

#include "zor/export.h"

ZOR_BEGIN_DECLS

typedef void (*gRecycleFreeFn)(void *object);

typedef struct gRecycleSlot {
    void *object;
    gRecycleFreeFn free; /* NULL: gFree */
} gRecycleSlot;

typedef struct gRecycle {
    uint64_t next;
    uint64_t count;
    gRecycleSlot *slots;
} gRecycle;

ZOR_API gRecycle *gRecycleNew(uint64_t count);
ZOR_API void gRecyleFree(gRecycle *ring);
ZOR_API bool gRecycleInit(gRecycle *ring, uint64_t count);
ZOR_API void gRecycleDeinit(gRecycle *ring);
ZOR_API bool gRecyclePut(gRecycle *ring, void *object, gRecycleFreeFn free);
ZOR_API bool gGlobalRecyclePut(void *object, gRecycleFreeFn free);

ZOR_END_DECLS

#endif
