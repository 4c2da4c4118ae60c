// What the library's own containers need of gHashmap beyond its interface.
#ifndef ZOR_COMMON_HASHMAP_H
#define ZOR_COMMON_HASHMAP_H

#include <cstddef>
#include <cstdint>

#include "zor/hashmap.h"

// Removes the first entry, in key order, whose value is the given pointer;
// false when no entry holds it.
bool xHashmapRemoveValue(gHashmap *map, const void *value);

// Inserts the key or replaces its value; the value it held (NULL for a new
// key) goes to *old. False when memory runs out. The key's length may be
// given when the caller knows it (SIZE_MAX: measured here).
bool xHashmapPut(gHashmap *map, const wchar_t *key, void *value, void **old, size_t length = SIZE_MAX);

// Calls visit for every entry in ascending key order, without an iterator.
// The map must not change during the walk.
void xHashmapEach(const gHashmap *map, void (*visit)(const wchar_t *key, void *value, void *context),
                  void *context);

#endif
