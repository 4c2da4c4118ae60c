/*
 * Delays the freeing of objects by keeping them in a ring: each stored object takes the next slot
 * and frees the one that sat there. A borrowed pointer thus stays usable until the ring has gone
 * round once. gGlobalRecyclePut gives each thread its own ring, made on first use and reached
 * through a thread key.
 */
#include "zor/recycle.h"

#include "zor/error.h"
#include "zor/global.h"
#include "zor/memory.h"
#include "common/failure.h"

namespace {

const wchar_t kSource[] = L"common/recycle";
// An object put at slot 0 is freed by the 65536th later put on the same thread.
const uint64_t kThreadRingSlots = 65536;

gThreadkey ringKey;
gThreadonce ringOnce = G_THREADONCE_INIT;

void freeRing(void *ring)
{
    gRecyleFree(static_cast<gRecycle *>(ring));
}

void createRingKey()
{
    gThreadkeyCreate(&ringKey, freeRing);
}

// An object without its own free function goes to gFree. Clearing the slot keeps it from being
// freed again.
void release(gRecycleSlot &slot)
{
    if (slot.object) {
        if (slot.free)
            slot.free(slot.object);
        else
            gFree(slot.object);
    }
    slot.object = nullptr;
    slot.free = nullptr;
}

} // namespace

gRecycle *gRecycleNew(uint64_t count)
{
    gRecycle *ring = static_cast<gRecycle *>(gCalloc(1, sizeof(gRecycle)));
    if (!ring) {
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    if (!gRecycleInit(ring, count)) {
        gFree(ring);
        return nullptr;
    }
    return ring;
}

void gRecyleFree(gRecycle *ring)
{
    if (!ring)
        return;
    gRecycleDeinit(ring);
    gFree(ring);
}

bool gRecycleInit(gRecycle *ring, uint64_t count)
{
    if (!ring)
        return X_INVALID_ARGS(kSource);
    // The minimum also keeps the modulo in gRecyclePut away from zero: a count of 0 or 3 becomes
    // 8.
    if (count <= 8)
        count = 8;
    ring->slots = static_cast<gRecycleSlot *>(gCalloc(count, sizeof(gRecycleSlot)));
    if (!ring->slots)
        return X_NO_MEMORY(kSource);
    ring->count = count;
    ring->next = 0;
    return true;
}

void gRecycleDeinit(gRecycle *ring)
{
    if (!ring || !ring->slots)
        return;
    // Walks the whole ring, not just up to next, because after a wrap the later slots are filled
    // too.
    for (uint64_t i = 0; i < ring->count; ++i)
        release(ring->slots[i]);
    gFree(ring->slots);
    ring->slots = nullptr;
    ring->count = 0;
    ring->next = 0;
}

// On success the ring owns the object; on false it stays with the caller. An object must not be
// put again while an earlier entry still holds it, since each entry frees it.
bool gRecyclePut(gRecycle *ring, void *object, gRecycleFreeFn free)
{
    if (!ring || !ring->slots)
        return X_INVALID_ARGS(kSource);
    if (!object)
        return true;
    gRecycleSlot &slot = ring->slots[ring->next];
    release(slot);
    slot.object = object;
    slot.free = free;
    ring->next = (ring->next + 1) % ring->count;
    return true;
}

bool gGlobalRecyclePut(void *object, gRecycleFreeFn free)
{
    // The key must exist before it is read, and the once guard creates it a single time for all
    // threads.
    gThreadonceRun(&ringOnce, createRingKey);
    gRecycle *ring = static_cast<gRecycle *>(gThreadkeyGet(&ringKey));
    if (!ring) {
        ring = gRecycleNew(kThreadRingSlots);
        if (ring)
            gThreadkeySet(&ringKey, ring);
    }
    // If no ring could be made, the null ring is refused here.
    return gRecyclePut(ring, object, free);
}
