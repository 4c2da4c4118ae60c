// What the library's own containers need of gHashmap beyond its interface.
#ifndef ZOR_COMMON_HASHMAP_H
#define ZOR_COMMON_HASHMAP_H

#include "zor/hashmap.h"

// Removes the first entry, in key order, whose value is the given pointer;
// false when no entry holds it.
bool xHashmapRemoveValue(gHashmap *map, const void *value);

#endif
