// The built-in element descriptors of gVector, one per type code.
#ifndef ZOR_COMMON_VECTORDESC_H
#define ZOR_COMMON_VECTORDESC_H

#include "zor/vector.h"

// REQUIRES: 0 <= type <= gVectorTStru.
const gVectorDesc *xVectorBuiltin(int32_t type);

// Initialises a vector over a descriptor that outlives it (shared set).
bool xVectorInitShared(gVector *vector, const gVectorDesc *desc, int32_t type, uint64_t capacity);

// Initialises a vector over a shared descriptor and storage the caller
// made: a heap block of capacity elements (or NULL and none), which the
// vector then owns (it grows it with gRealloc and frees it with gFree).
void xVectorInitOver(gVector *vector, const gVectorDesc *desc, int32_t type, void *data, uint64_t capacity);

// Binary search of a sorted vector for a key given as the compare function
// takes it (an element address, or the pointer itself when indirect).
int64_t xVectorBsearch(const gVector *vector, const void *key);

#endif
