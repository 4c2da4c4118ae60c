/* gVector: the library's growable array. An element descriptor, chosen by a
 * type code or supplied by the caller, says how wide an element is and how
 * to copy, compare and release it.
 *
 * Element arguments (push, insert, set, search) are passed by value as the
 * last argument: the number for codes 0 to 16 (a float element of code 9 is
 * passed as a double, as a variable argument arrives anyway, and stored
 * narrowed to 4 bytes), the pointer or text for 17 to 19, a pointer to the
 * record for 20. gVectorAt and gVectorLast take where to put the element: a
 * pointer to a variable of the element's type, for 17 to 20 a pointer to a
 * pointer (texts and records are handed out borrowed). */
#ifndef ZOR_VECTOR_H
#define ZOR_VECTOR_H

#include "zor/export.h"

ZOR_BEGIN_DECLS

enum {
    gVectorTByte = 0,    /* unsigned 8-bit */
    gVectorTChar = 1,    /* signed 8-bit */
    gVectorTUChar = 2,   /* unsigned 8-bit */
    gVectorTShort = 3,   /* signed 16-bit */
    gVectorTUShort = 4,  /* unsigned 16-bit */
    gVectorTInt = 5,     /* signed 32-bit */
    gVectorTUInt = 6,    /* unsigned 32-bit */
    gVectorTLong = 7,    /* signed 32-bit */
    gVectorTULong = 8,   /* unsigned 32-bit */
    gVectorTFloat = 9,
    gVectorTInt64 = 10,
    gVectorTUInt64 = 11,
    gVectorTDouble = 12,
    gVectorTInt8 = 13,   /* signed 8-bit */
    gVectorTUtf16 = 14,  /* unsigned 16-bit */
    gVectorTSize = 15,   /* unsigned 64-bit */
    gVectorTSSize = 16,  /* signed 64-bit */
    gVectorTPtr = 17,
    gVectorTStrA = 18,   /* owned heap copies of narrow texts */
    gVectorTStrW = 19,   /* owned heap copies of wide texts */
    gVectorTStru = 20    /* records of a caller-given size */
};

/* -1, 0 or 1. Given element addresses, or the stored pointers themselves
 * for pointer and text vectors. */
typedef int (*gVectorCompFn)(const void *a, const void *b);
/* Frees what one element owns; given as the compare function is. */
typedef void (*gVectorFreeFn)(void *element);

typedef struct gVectorDesc {
    uint64_t size;
    uint8_t shared;   /* built-in, never freed */
    uint8_t indirect; /* elements are pointers handed over as themselves */
    bool (*copyIn)(const struct gVectorDesc *desc, void *slot, va_list *args); /* false: no memory */
    void (*copyOut)(const void *slot, void *out);
    gVectorCompFn compare;
    int64_t (*search)(const struct gVector *vector, va_list *args);
    gVectorFreeFn release;
} gVectorDesc;

typedef struct gVector {
    void *data;
    uint64_t count;
    uint64_t capacity;
    uint8_t sorted;
    int32_t type;
    gVectorDesc *descriptor;
    const void *marker; /* the library's vector marker while initialised */
} gVector;

ZOR_API gVector *gVectorNewPrim(int32_t type, uint64_t capacity);
ZOR_API gVector *gVectorNewStru(uint64_t capacity, uint64_t size, gVectorCompFn compare, gVectorFreeFn release);
ZOR_API gVector *gVectorNewPtr(uint64_t capacity, gVectorCompFn compare, gVectorFreeFn release);
ZOR_API bool gVectorInitPrim(gVector *vector, int32_t type, uint64_t capacity);
ZOR_API bool gVectorInitStru(gVector *vector, uint64_t capacity, uint64_t size, gVectorCompFn compare,
                             gVectorFreeFn release);
ZOR_API bool gVectorInitPtr(gVector *vector, uint64_t capacity, gVectorCompFn compare, gVectorFreeFn release);
ZOR_API void gVectorDeinit(gVector *vector);
ZOR_API void gVectorFree(gVector *vector);
ZOR_API bool gVectorSetComp(gVector *vector, gVectorCompFn compare);

ZOR_API int32_t gVectorType(const gVector *vector);
ZOR_API bool gVectorIsValid(const gVector *vector);
ZOR_API bool gVectorIsEmpty(const gVector *vector);
ZOR_API uint64_t gVectorSize(const gVector *vector);
ZOR_API uint64_t gVectorCapacity(const gVector *vector);
ZOR_API uint64_t gVectorAvailable(const gVector *vector);
ZOR_API bool gVectorReserve(gVector *vector, uint64_t n);
ZOR_API bool gVectorGrow(gVector *vector, uint64_t n);
ZOR_API void *gVectorAddrAt(gVector *vector, uint64_t index);
ZOR_API void *gVectorData(gVector *vector);
ZOR_API const void *gVectorDataConst(const gVector *vector);

ZOR_API bool gVectorPush(gVector *vector, ...);
ZOR_API bool gVectorInsert(gVector *vector, uint64_t index, ...);
ZOR_API bool gVectorSet(gVector *vector, uint64_t index, ...);
ZOR_API bool gVectorAt(const gVector *vector, uint64_t index, void *out);
ZOR_API bool gVectorLast(const gVector *vector, void *out);
ZOR_API bool gVectorPop(gVector *vector, bool release);
ZOR_API bool gVectorRemove(gVector *vector, uint64_t index);
ZOR_API bool gVectorTrim(gVector *vector, uint64_t start);
ZOR_API void gVectorRemoveAll(gVector *vector);

ZOR_API bool gVectorIsSorted(const gVector *vector);
ZOR_API bool gVectorSort(gVector *vector);
/* Sorts an unsorted vector first; any one of equal elements may be found. */
ZOR_API int64_t gVectorSearch(gVector *vector, ...);

ZOR_END_DECLS

#endif
