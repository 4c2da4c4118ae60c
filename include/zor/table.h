/* Key-value tables: one LevelDB database per drawing, in the repository's
 * "tables" folder, open through one handle at a time. Keys and values are
 * byte slices; slice lists carry sets of keys. */
#ifndef ZOR_TABLE_H
#define ZOR_TABLE_H

#include "zor/repository.h"

ZOR_BEGIN_DECLS

struct gStream;
struct gVector;

/* A byte string that owns its bytes, which come from the C runtime heap
 * (malloc), so that a value read from a table becomes a slice uncopied. */
typedef struct gSlice {
    uint8_t *bytes; /* NULL only when size is 0 */
    uint64_t size;
} gSlice;

/* A pointer vector of slices that the list owns, ordered by gSliceCompare. */
typedef struct gVector gSliceList;

typedef struct gTable gTable;
typedef struct gTableIter gTableIter;

ZOR_API gSlice *gSliceNew(const void *bytes, uint64_t size);
ZOR_API gSlice *gSliceAlloc(uint64_t size);
ZOR_API gSlice *gSliceDup(const gSlice *slice);
ZOR_API void gSliceFree(gSlice *slice);
ZOR_API bool gSliceInit(gSlice *slice, const void *bytes, uint64_t size);
ZOR_API void gSliceDeinit(gSlice *slice);
ZOR_API uint64_t gSliceSize(const gSlice *slice);
ZOR_API uint8_t *gSliceData(const gSlice *slice);
/* NULL first, then shorter first, then bytewise. Not the table's order. */
ZOR_API int gSliceCompare(const gSlice *a, const gSlice *b);
/* uint32 length below 2^31, then the bytes. */
ZOR_API bool gSliceWriteOctet(const gSlice *slice, struct gStream *stream);
ZOR_API gSlice *gSliceReadOctet(struct gStream *stream);

ZOR_API gSliceList *gSliceListNew(void);
ZOR_API void gSliceListFree(gSliceList *list);
ZOR_API uint64_t gSliceListLength(gSliceList *list);
ZOR_API gSlice *gSliceListEntry(gSliceList *list, uint64_t index);
/* The list takes the slice over. */
ZOR_API bool gSliceListPush(gSliceList *list, gSlice *slice);
ZOR_API bool gSliceListClear(gSliceList *list);
ZOR_API bool gSliceListSort(gSliceList *list);
ZOR_API bool gSliceListExists(gSliceList *list, const gSlice *slice);
/* Slice octets of each entry, then a uint32 0. */
ZOR_API bool gSliceListWriteRange(gSliceList *list, uint64_t first, uint64_t count, struct gStream *stream);
ZOR_API bool gSliceListWriteOctet(gSliceList *list, struct gStream *stream);
ZOR_API gSliceList *gSliceListReadOctet(struct gStream *stream);

ZOR_API gTable *gTableOpen(const wchar_t *path, bool create);
ZOR_API gTable *gTableRand(gRepository *repository);
ZOR_API gTable *gTableByid(gRepository *repository, const gOid *id);
/* The repository found is released again: the table reports no owner. */
ZOR_API gTable *gTableDiscover(const wchar_t *folder, const wchar_t *ceilings, const gOid *id);
ZOR_API void gTableFree(gTable *table);
ZOR_API const gOid *gTableId(gTable *table);
ZOR_API gRepository *gTableOwner(gTable *table);
ZOR_API const wchar_t *gTablePath(gTable *table);
/* NULL with the error record untouched when the key is absent. */
ZOR_API gSlice *gTableGet(gTable *table, const gSlice *key);
/* A NULL value stores an empty one. */
ZOR_API bool gTablePut(gTable *table, const gSlice *key, const gSlice *value);
ZOR_API bool gTableDel(gTable *table, const gSlice *key);
ZOR_API bool gTableKeyExist(gTable *table, const gSlice *key);
ZOR_API gSliceList *gTableMissings(gTable *table, gSliceList *keys);
/* Per key its slice octets and its value's, then a uint32 0. */
ZOR_API bool gTableExport(gTable *table, gSliceList *keys, struct gStream *stream);
ZOR_API bool gTableImport(gTable *table, struct gStream *stream);
ZOR_API bool gTableUpdate(gTable *table, gSliceList *keys);

ZOR_API gTableIter *gTableIterNew(gTable *table);
ZOR_API bool gTableIterFree(gTableIter *iterator);
ZOR_API bool gTableIterDone(gTableIter *iterator);
ZOR_API bool gTableIterSeekToFirst(gTableIter *iterator);
ZOR_API bool gTableIterSeekToLast(gTableIter *iterator);
ZOR_API bool gTableIterSeek(gTableIter *iterator, const gSlice *key);
ZOR_API bool gTableIterNext(gTableIter *iterator);
ZOR_API bool gTableIterPrev(gTableIter *iterator);
/* Views into the iterator, valid until it moves; never freed. */
ZOR_API const gSlice *gTableIterKey(gTableIter *iterator);
ZOR_API const gSlice *gTableIterValue(gTableIter *iterator);

ZOR_END_DECLS

#endif
