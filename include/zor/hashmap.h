/* gHashmap: an ordered map from wide-text keys (copied, ordered by UTF-16
 * code units) to untyped pointers that the map never frees. gIterator: the
 * library's iterator record, stepped through its operation slots. */
#ifndef ZOR_HASHMAP_H
#define ZOR_HASHMAP_H

#include "zor/export.h"
#include "zor/variant.h"

ZOR_BEGIN_DECLS

typedef struct gHashmap gHashmap;
typedef struct gIterator gIterator;

/* The pattern every walk follows: first, then while !done: current, work,
 * next; finally free. Current and next on a done iterator are undefined. */
struct gIterator {
    void (*first)(gIterator *iterator);
    void (*next)(gIterator *iterator);
    bool (*done)(gIterator *iterator);
    void (*free)(gIterator *iterator);
    /* A map iterator's current element is a chain of two variants: the key
     * (type 20, borrowed: never release it) and the value (type 18). Valid
     * until the next call on the iterator or a change of the map. */
    gVariant *(*current)(gIterator *iterator);
};

ZOR_API gHashmap *gHashmapNew(void);
ZOR_API void gHashmapFree(gHashmap *map);
ZOR_API uint64_t gHashmapSize(const gHashmap *map);
ZOR_API bool gHashmapIsEmpty(const gHashmap *map);
/* Replaces the value of an existing key (the old value is not freed). */
ZOR_API bool gHashmapInsert(gHashmap *map, const wchar_t *key, void *value);
ZOR_API void *gHashmapAt(const gHashmap *map, const wchar_t *key);
ZOR_API bool gHashmapExist(const gHashmap *map, const wchar_t *key);
ZOR_API void gHashmapRemove(gHashmap *map, const wchar_t *key);
ZOR_API void gHashmapClear(gHashmap *map);
/* A walk may remove its current entry and must then stop at once. */
ZOR_API gIterator *gHashmapNewiter(gHashmap *map);
ZOR_API gIterator *gHashmapNewriter(gHashmap *map);

ZOR_API void gIteratorFirst(gIterator *iterator);
ZOR_API void gIteratorNext(gIterator *iterator);
ZOR_API bool gIteratorDone(gIterator *iterator);
ZOR_API gVariant *gIteratorCurrent(gIterator *iterator);
ZOR_API void gIteratorFree(gIterator *iterator);

ZOR_END_DECLS

#endif
