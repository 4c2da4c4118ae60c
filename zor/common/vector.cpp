// gVector: growable arrays driven by element descriptors.
#include "zor/vector.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "common/failure.h"
#include "common/vectordesc.h"
#include "zor/error.h"
#include "zor/memory.h"

namespace {

const wchar_t kSource[] = L"common/vector";
// Only its address matters: a vector whose marker points here has been initialised and not yet
// torn down.
const char kMarker = 0;

const uint64_t kMinCapacity = 8;

bool xVectorValid(const gVector *vector) {
    return vector && vector->marker == &kMarker;
}

// Range errors are the caller's bookkeeping, so they go unlogged.
bool xFailRange() {
    gRaiseInvalidArgs(NULL);
    return false;
}

uint8_t *xSlot(const gVector *vector, uint64_t index) {
    // No check is made here. The index may equal count, which is how gVectorPush and gVectorSet
    // reach the first spare slot once room is assured.
    return static_cast<uint8_t *>(vector->data) + index * vector->descriptor->size;
}

void xRelease(const gVector *vector, uint64_t from, uint64_t to) {
    // Releases the elements from `from` up to but not including `to`. Count and slots stay as they
    // are, so the caller must drop or overwrite the slots before they can be released again.
    const gVectorDesc *desc = vector->descriptor;
    if (!desc->release)
        return;
    for (uint64_t i = from; i < to; i++) {
        uint8_t *slot = xSlot(vector, i);
        // An indirect slot holds a pointer, and release gets that pointer; otherwise it gets the
        // address of the element in the slot.
        desc->release(desc->indirect ? *reinterpret_cast<void **>(slot) : slot);
    }
}

bool xVectorSetup(gVector *vector, gVectorDesc *desc, int32_t type, uint64_t capacity) {
    if (capacity < kMinCapacity)
        capacity = kMinCapacity;
    // The division tests the product for overflow without computing it. A size of 0 is ruled out
    // first, as it would divide by zero.
    void *data = desc->size && capacity <= SIZE_MAX / desc->size ? gCalloc(capacity, desc->size) : nullptr;
    if (!data) {
        // On failure an owned descriptor is freed here, so the init functions need no cleanup of
        // their own.
        if (!desc->shared)
            gFree(desc);
        return X_NO_MEMORY(kSource);
    }
    xVectorInitOver(vector, desc, type, data, capacity);
    return true;
}

gVectorDesc *xOwnDescriptor(int32_t templateType, uint64_t size, gVectorCompFn compare, gVectorFreeFn release) {
    gVectorDesc *desc = static_cast<gVectorDesc *>(gMalloc(sizeof(gVectorDesc)));
    if (!desc) {
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    *desc = *xVectorBuiltin(templateType);
    // The template supplies the copy and search functions and the indirect flag; only the fields
    // set here differ. With shared at 0, gVectorDeinit frees this copy and gVectorSetComp may
    // change it.
    desc->shared = 0;
    desc->size = size;
    desc->compare = compare;
    desc->release = release;
    return desc;
}

bool xVectorInitOwn(gVector *vector, int32_t type, uint64_t capacity, uint64_t size, gVectorCompFn compare,
                    gVectorFreeFn release) {
    gVectorDesc *desc = xOwnDescriptor(type, size, compare, release);
    // When the descriptor could not be made, the error is already raised and the vector is left
    // untouched.
    return desc && xVectorSetup(vector, desc, type, capacity);
}

int xCompareElements(const void *a, const void *b, void *context) {
    const gVectorDesc *desc = static_cast<const gVectorDesc *>(context);
    // The sort passes slot addresses, while compare expects the elements, so indirect slots are
    // followed first.
    if (desc->indirect)
        return desc->compare(*static_cast<void *const *>(a), *static_cast<void *const *>(b));
    return desc->compare(a, b);
}

}  // namespace

void xVectorInitOver(gVector *vector, const gVectorDesc *desc, int32_t type, void *data, uint64_t capacity) {
    // Clearing the record also sets count to 0 and sorted to false. The data becomes the vector's
    // own and is later resized with gRealloc and freed with gFree, so it must come from the
    // matching allocator.
    std::memset(vector, 0, sizeof *vector);
    vector->data = data;
    vector->capacity = capacity;
    vector->type = type;
    vector->descriptor = const_cast<gVectorDesc *>(desc);
    vector->marker = &kMarker;
}

bool xVectorInitShared(gVector *vector, const gVectorDesc *desc, int32_t type, uint64_t capacity) {
    // The descriptor must have its shared flag set; otherwise a failed setup or gVectorDeinit
    // would free it.
    return xVectorSetup(vector, const_cast<gVectorDesc *>(desc), type, capacity);
}

int64_t xVectorBsearch(const gVector *vector, const void *key) {
    const gVectorDesc *desc = vector->descriptor;
    // The match, if there is one, lies in the range from low up to but not including high. The
    // vector must already be sorted by the same compare.
    uint64_t low = 0, high = vector->count;
    while (low < high) {
        // Written this way so that the sum of two large indexes cannot overflow. With 5 elements
        // the first probe is index 2, and a smaller key leaves indexes 0 and 1.
        uint64_t mid = low + (high - low) / 2;
        int order = desc->compare(key, desc->indirect ? *reinterpret_cast<void **>(xSlot(vector, mid))
                                                      : static_cast<void *>(xSlot(vector, mid)));
        // Among equal elements the first one probed is returned, which need not be the first in
        // order.
        if (order == 0)
            return static_cast<int64_t>(mid);
        if (order < 0)
            high = mid;
        else
            low = mid + 1;
    }
    return -1;
}

namespace {

// A heap record initialised by init; nothing is left behind on failure.
template <typename Init>
gVector *xVectorNew(Init init) {
    gVector *vector = static_cast<gVector *>(gMalloc(sizeof(gVector)));
    if (!vector) {
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    // The init functions free what they allocated when they fail, so only the record is left to
    // free.
    if (!init(vector)) {
        gFree(vector);
        return nullptr;
    }
    return vector;
}

}  // namespace

gVector *gVectorNewPrim(int32_t type, uint64_t capacity) {
    // Records made by the New functions end with gVectorFree; those set up in place by the Init
    // functions end with gVectorDeinit, which leaves the record's memory alone.
    return xVectorNew([&](gVector *vector) { return gVectorInitPrim(vector, type, capacity); });
}

gVector *gVectorNewStru(uint64_t capacity, uint64_t size, gVectorCompFn compare, gVectorFreeFn release) {
    return xVectorNew(
        [&](gVector *vector) { return gVectorInitStru(vector, capacity, size, compare, release); });
}

gVector *gVectorNewPtr(uint64_t capacity, gVectorCompFn compare, gVectorFreeFn release) {
    return xVectorNew([&](gVector *vector) { return gVectorInitPtr(vector, capacity, compare, release); });
}

bool gVectorInitPrim(gVector *vector, int32_t type, uint64_t capacity) {
    // The type must be checked before xVectorBuiltin is asked for its descriptor.
    if (!vector || type < gVectorTByte || type > gVectorTStrW)
        return X_INVALID_ARGS(kSource);
    return xVectorSetup(vector, const_cast<gVectorDesc *>(xVectorBuiltin(type)), type, capacity);
}

bool gVectorInitStru(gVector *vector, uint64_t capacity, uint64_t size, gVectorCompFn compare,
                     gVectorFreeFn release) {
    // A zero-sized element would make every slot address the same byte.
    if (!vector || size == 0)
        return X_INVALID_ARGS(kSource);
    return xVectorInitOwn(vector, gVectorTStru, capacity, size, compare, release);
}

bool gVectorInitPtr(gVector *vector, uint64_t capacity, gVectorCompFn compare, gVectorFreeFn release) {
    if (!vector)
        return X_INVALID_ARGS(kSource);
    // Each slot holds just the pointer. With a null release the vector never frees what the
    // pointers refer to.
    return xVectorInitOwn(vector, gVectorTPtr, capacity, sizeof(void *), compare, release);
}

void gVectorDeinit(gVector *vector) {
    if (!xVectorValid(vector))
        return;
    // Elements go first, because releasing them needs both the slots and the descriptor.
    xRelease(vector, 0, vector->count);
    gFree(vector->data);
    if (!vector->descriptor->shared)
        gFree(vector->descriptor);
    vector->data = nullptr;
    vector->count = 0;
    vector->capacity = 0;
    vector->descriptor = nullptr;
    // Clearing the marker makes a second gVectorDeinit do nothing and other calls fail as invalid.
    vector->marker = nullptr;
}

void gVectorFree(gVector *vector) {
    // Tested before the record is freed, so a null or already torn down vector is ignored without
    // an error.
    if (!xVectorValid(vector))
        return;
    gVectorDeinit(vector);
    gFree(vector);
}

bool gVectorSetComp(gVector *vector, gVectorCompFn compare) {
    // A shared descriptor serves other vectors too, so changing its compare would alter their
    // order as well.
    if (!xVectorValid(vector) || vector->descriptor->shared)
        return X_INVALID_ARGS(kSource);
    vector->descriptor->compare = compare;
    // The present order came from the old compare, so the next search has to sort again.
    vector->sorted = false;
    return true;
}

int32_t gVectorType(const gVector *vector) {
    return xVectorValid(vector) ? vector->type : -1;
}

bool gVectorIsValid(const gVector *vector) {
    return xVectorValid(vector);
}

bool gVectorIsEmpty(const gVector *vector) {
    if (!xVectorValid(vector)) {
        X_INVALID_ARGS(kSource);
        // An invalid vector counts as empty, so a loop that runs until the vector is empty ends.
        return true;
    }
    return vector->count == 0;
}

uint64_t gVectorSize(const gVector *vector) {
    // The failure value has the same type as a real count, so callers who must tell them apart use
    // gVectorIsValid first.
    if (!xVectorValid(vector))
        return X_INVALID_ARGS(kSource);
    return vector->count;
}

uint64_t gVectorCapacity(const gVector *vector) {
    if (!xVectorValid(vector))
        return X_INVALID_ARGS(kSource);
    return vector->capacity;
}

uint64_t gVectorAvailable(const gVector *vector) {
    if (!xVectorValid(vector))
        return X_INVALID_ARGS(kSource);
    return vector->capacity - vector->count;
}

bool gVectorReserve(gVector *vector, uint64_t n) {
    if (!xVectorValid(vector))
        return X_INVALID_ARGS(kSource);
    if (vector->capacity >= n)
        return true;
    // Growing by half of count keeps repeated pushes cheap: with 8 elements a request for 9 gives
    // 12 slots, while a request for 20 gives exactly 20.
    uint64_t capacity = vector->count + vector->count / 2;
    if (capacity < n)
        capacity = n;
    uint64_t size = vector->descriptor->size;
    void *data = capacity <= SIZE_MAX / size ? gRealloc(vector->data, capacity * size) : nullptr;
    // The fields are not touched until the new block is there, so a failed request leaves the
    // vector usable.
    if (!data)
        return X_NO_MEMORY(kSource);
    // The block may have moved, so slot addresses obtained earlier are no longer good.
    vector->data = data;
    vector->capacity = capacity;
    return true;
}

bool gVectorGrow(gVector *vector, uint64_t n) {
    if (!xVectorValid(vector))
        return X_INVALID_ARGS(kSource);
    // Here n counts free slots beyond the elements, unlike in gVectorReserve, where it is the
    // total. Count never exceeds capacity, so the subtraction cannot wrap.
    if (vector->capacity - vector->count >= n)
        return true;
    if (n > UINT64_MAX - vector->count)
        return X_NO_MEMORY(kSource);
    return gVectorReserve(vector, vector->count + n);
}

void *gVectorAddrAt(gVector *vector, uint64_t index) {
    if (!xVectorValid(vector)) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    // For an indirect vector this is the address of the stored pointer, not of what it points to.
    // It lasts until the storage is resized.
    return xSlot(vector, index);
}

void *gVectorData(gVector *vector) {
    if (!xVectorValid(vector)) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return vector->data;
}

const void *gVectorDataConst(const gVector *vector) {
    if (!xVectorValid(vector)) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return vector->data;
}

bool gVectorPush(gVector *vector, ...) {
    if (!xVectorValid(vector))
        return X_INVALID_ARGS(kSource);
    if (!gVectorGrow(vector, 1))
        return false;
    va_list args;
    va_start(args, vector);
    // The descriptor knows the element's type, so it reads the argument itself. Count rises only
    // after it succeeds, so a half-made element is never seen or released.
    bool stored = vector->descriptor->copyIn(vector->descriptor, xSlot(vector, vector->count), &args);
    va_end(args);
    if (!stored)
        return X_NO_MEMORY(kSource);
    vector->count++;
    vector->sorted = false;
    return true;
}

bool gVectorInsert(gVector *vector, uint64_t index, ...) {
    if (!xVectorValid(vector))
        return X_INVALID_ARGS(kSource);
    if (!gVectorGrow(vector, 1))
        return false;
    // An index past the end appends instead of failing.
    if (index > vector->count)
        index = vector->count;
    uint64_t size = vector->descriptor->size;
    // Taken only after gVectorGrow, which may have moved the storage.
    uint8_t *slot = xSlot(vector, index);
    // With 5 elements and index 2, three elements move from slots 2 to 4 into slots 3 to 5.
    uint64_t moved = (vector->count - index) * size;
    std::memmove(slot + size, slot, moved);
    va_list args;
    va_start(args, index);
    bool stored = vector->descriptor->copyIn(vector->descriptor, slot, &args);
    va_end(args);
    if (!stored) {
        // Closes the gap again, so a failed insert leaves the elements as they were.
        std::memmove(slot, slot + size, moved);
        return X_NO_MEMORY(kSource);
    }
    vector->count++;
    vector->sorted = false;
    return true;
}

bool gVectorSet(gVector *vector, uint64_t index, ...) {
    if (!xVectorValid(vector))
        return X_INVALID_ARGS(kSource);
    // Only existing elements can be replaced; an index equal to count is refused here, while
    // gVectorInsert would append.
    if (index >= vector->count)
        return xFailRange();
    // The new element goes to the spare slot first, so that a failed copy
    // leaves the old one in place.
    if (!gVectorGrow(vector, 1))
        return false;
    uint8_t *spare = xSlot(vector, vector->count);
    va_list args;
    va_start(args, index);
    bool stored = vector->descriptor->copyIn(vector->descriptor, spare, &args);
    va_end(args);
    if (!stored)
        return X_NO_MEMORY(kSource);
    // The new element is then moved bit for bit into the freed slot. The spare slot lies beyond
    // count, so its leftover bytes are never released a second time.
    xRelease(vector, index, index + 1);
    std::memcpy(xSlot(vector, index), spare, vector->descriptor->size);
    vector->sorted = false;
    return true;
}

bool gVectorAt(const gVector *vector, uint64_t index, void *out) {
    if (!xVectorValid(vector))
        return X_INVALID_ARGS(kSource);
    if (index >= vector->count)
        return xFailRange();
    // A null out turns the call into a plain check that the index exists.
    if (out)
        vector->descriptor->copyOut(xSlot(vector, index), out);
    return true;
}

bool gVectorLast(const gVector *vector, void *out) {
    if (!xVectorValid(vector))
        return X_INVALID_ARGS(kSource);
    // Tested here so that count - 1 cannot wrap on an empty vector.
    if (vector->count == 0)
        return xFailRange();
    return gVectorAt(vector, vector->count - 1, out);
}

bool gVectorPop(gVector *vector, bool release) {
    if (!xVectorValid(vector))
        return X_INVALID_ARGS(kSource);
    if (vector->count == 0)
        return xFailRange();
    // Without release the element passes to the caller, who should have fetched it beforehand, for
    // example with gVectorLast.
    if (release)
        xRelease(vector, vector->count - 1, vector->count);
    // Taking elements away does not disturb the order of the rest, so sorted keeps its value here
    // and in the other removals.
    vector->count--;
    return true;
}

bool gVectorRemove(gVector *vector, uint64_t index) {
    if (!xVectorValid(vector))
        return X_INVALID_ARGS(kSource);
    if (index >= vector->count)
        return xFailRange();
    xRelease(vector, index, index + 1);
    uint64_t size = vector->descriptor->size;
    uint8_t *slot = xSlot(vector, index);
    // With 5 elements and index 2, the two behind it move down one slot. The released slot is
    // overwritten, so it is not released again.
    std::memmove(slot, slot + size, (vector->count - index - 1) * size);
    vector->count--;
    return true;
}

bool gVectorTrim(gVector *vector, uint64_t start) {
    if (!xVectorValid(vector))
        return X_INVALID_ARGS(kSource);
    // A start at or beyond the end removes nothing and still succeeds.
    if (start < vector->count) {
        xRelease(vector, start, vector->count);
        vector->count = start;
    }
    return true;
}

void gVectorRemoveAll(gVector *vector) {
    if (!xVectorValid(vector)) {
        X_INVALID_ARGS(kSource);
        return;
    }
    xRelease(vector, 0, vector->count);
    // The storage is kept, so refilling the vector up to its capacity allocates nothing.
    vector->count = 0;
}

bool gVectorIsSorted(const gVector *vector) {
    if (!xVectorValid(vector))
        return X_INVALID_ARGS(kSource);
    // This is the flag left by gVectorSort, not a test of the elements. A new vector reports
    // false, and changes made directly through gVectorData go unnoticed.
    return vector->sorted;
}

bool gVectorSort(gVector *vector) {
    if (!xVectorValid(vector))
        return X_INVALID_ARGS(kSource);
    gVectorDesc *desc = vector->descriptor;
    // Without a compare there is no order to sort by; gVectorSearch fails through this same check.
    if (!desc->compare) {
        gRaiseStdErr(ENOTSUP, NULL);
        X_LOG_FAILURE(kSource);
        return false;
    }
    // The descriptor travels as the context, which is how xCompareElements finds compare and the
    // indirect flag.
    qsort_r(vector->data, vector->count, desc->size, xCompareElements, desc);
    vector->sorted = true;
    return true;
}

int64_t gVectorSearch(gVector *vector, ...) {
    if (!xVectorValid(vector)) {
        X_INVALID_ARGS(kSource);
        return -1;
    }
    // A search may reorder the vector, so indexes noted before it can refer to other elements
    // afterwards. A result of -1 stands for a failed sort as well as for a missing element.
    if (!vector->sorted && !gVectorSort(vector))
        return -1;
    va_list args;
    va_start(args, vector);
    // The descriptor's own search reads the key, since its argument type depends on the element
    // type.
    int64_t index = vector->descriptor->search(vector, &args);
    va_end(args);
    return index;
}
