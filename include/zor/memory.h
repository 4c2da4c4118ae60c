/* Allocation and owned byte blobs. Whatever the library hands out is freed
 * with gFree or with the free function of its type. */
#ifndef ZOR_MEMORY_H
#define ZOR_MEMORY_H

#include "zor/export.h"

ZOR_BEGIN_DECLS

ZOR_API void *gMalloc(size_t size);
ZOR_API void *gCalloc(size_t count, size_t size);
ZOR_API void *gRealloc(void *block, size_t size);
/* Resizes to count x size bytes; bytes beyond the old size are zero. */
ZOR_API void *gRecalloc(void *block, size_t count, size_t size);
ZOR_API void gFree(void *block);

typedef struct gBinary {
    uint8_t *data; /* owned; NULL when empty */
    uint64_t size;
} gBinary;

ZOR_API gBinary *gBinaryNew(const void *bytes, uint64_t size);
ZOR_API void gBinaryFree(gBinary *blob);
ZOR_API bool gBinaryInit(gBinary *blob, const void *bytes, uint64_t size);
ZOR_API void gBinaryDeinit(gBinary *blob);
ZOR_API void gChunkDeinit(gBinary *blob);
ZOR_API bool gBinarySet(gBinary *blob, const void *bytes, uint64_t size);
ZOR_API bool gBinaryCopy(gBinary *blob, const gBinary *other);
/* Takes over the bytes without copying; the old bytes are freed. */
ZOR_API gBinary *gBinaryAttach(gBinary *blob, void *bytes, uint64_t size);
/* Hands the bytes to the caller and leaves the blob empty. */
ZOR_API uint8_t *gBinaryDeatch(gBinary *blob);

ZOR_END_DECLS

#endif
