// The built-in element descriptors of gVector, one per type code.
#ifndef ZOR_COMMON_VECTORDESC_H
#define ZOR_COMMON_VECTORDESC_H

#include "zor/vector.h"

// REQUIRES: 0 <= type <= gVectorTStru.
const gVectorDesc *xVectorBuiltin(int32_t type);

// Initialises a vector over a descriptor that outlives it (shared set).
bool xVectorInitShared(gVector *vector, const gVectorDesc *desc, int32_t type, uint64_t capacity);

// Binary search of a sorted vector for a key given as the compare function
// takes it (an element address, or the pointer itself when indirect).
int64_t xVectorBsearch(const gVector *vector, const void *key);

#endif
