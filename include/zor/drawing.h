/* The DWX drawing container: a drawing's records live in its key-value
 * table, and the small DWX file names the table and lists the keys of the
 * records that make up one version of the drawing. */
#ifndef ZOR_DRAWING_H
#define ZOR_DRAWING_H

#include "zor/table.h"

ZOR_BEGIN_DECLS

struct gStream;

/* Stored as 16 bytes: the tag big-endian, then the object number
 * big-endian. Negative object numbers name the drawing's own parts. */
typedef struct gDwxKey {
    uint64_t tag;
    int64_t object;
} gDwxKey;

typedef struct gDrawing gDrawing;

typedef void (*gDrawingKeyFn)(const gDwxKey *key, bool isObject, void *user);

ZOR_API uint64_t gDrawingKeyTag(const gDwxKey *key);
ZOR_API int64_t gDrawingKeyObject(const gDwxKey *key);
ZOR_API bool gDrawingKeyEqual(const gDwxKey *a, const gDwxKey *b);
ZOR_API bool gDrawingKeyRead(struct gStream *stream, gDwxKey *key);
ZOR_API bool gDrawingKeyWrite(struct gStream *stream, const gDwxKey *key);
ZOR_API gSlice *gDwxKeyToSlice(const gDwxKey *key);
/* The key of the table's tag counter: sixteen 0xFF bytes. */
ZOR_API gSlice *gDwxKeyTablePrefix(void);
/* 1 when the counter is absent or unreadable. */
ZOR_API uint64_t gTableTagGet(gTable *table);
ZOR_API bool gTableTagSet(gTable *table, uint64_t value);
/* Not atomic: a read, then a write. */
ZOR_API bool gTableTagIncrement(gTable *table);

/* Version 1.1 unless given. */
ZOR_API gDrawing *gDrawingNew(const uint32_t *major, const uint32_t *minor);
ZOR_API void gDrawingFree(gDrawing *drawing);
ZOR_API void gDrawingVersion(gDrawing *drawing, uint32_t *major, uint32_t *minor);
ZOR_API gOid *gDrawingTableId(gDrawing *drawing);
ZOR_API bool gDrawingTableIdSet(gDrawing *drawing, const gOid *id);
/* Key pointers point into the drawing and stay valid until it changes. */
ZOR_API gDwxKey *gDrawingHeader(gDrawing *drawing);
ZOR_API gDwxKey *gDrawingSummary(gDrawing *drawing);
ZOR_API gDwxKey *gDrawingDS(gDrawing *drawing);
ZOR_API gDwxKey *gDrawingEduData(gDrawing *drawing);
ZOR_API gDwxKey *gDrawingVbaProject(gDrawing *drawing);
/* Each sets the key to the table's current tag; the caller stores the
 * record under it. */
ZOR_API gDwxKey *gDrawingHeaderSet(gDrawing *drawing, gTable *table);
ZOR_API gDwxKey *gDrawingSummarySet(gDrawing *drawing, gTable *table);
ZOR_API gDwxKey *gDrawingDSSet(gDrawing *drawing, gTable *table);
ZOR_API gDwxKey *gDrawingEduDataSet(gDrawing *drawing, gTable *table);
/* Stores the bytes under the new key itself; size 0 marks "no project". */
ZOR_API gDwxKey *gDrawingVbaProjectSet(gDrawing *drawing, gTable *table, const void *bytes, uint64_t size);
ZOR_API bool gDrawingHasVba(gDrawing *drawing);
ZOR_API uint64_t gDrawingClassCount(gDrawing *drawing);
ZOR_API gDwxKey *gDrawingClassGetAt(gDrawing *drawing, uint64_t index);
ZOR_API gDwxKey *gDrawingClassAdd(gDrawing *drawing, gTable *table);
ZOR_API gDwxKey *gDrawingClassModify(gDrawing *drawing, uint64_t index, gTable *table);
ZOR_API uint64_t gDrawingObjectCount(gDrawing *drawing);
ZOR_API gDwxKey *gDrawingObjectGetAt(gDrawing *drawing, uint64_t index);
ZOR_API gDwxKey *gDrawingObjectAdd(gDrawing *drawing, gTable *table, int64_t handle);
ZOR_API gDwxKey *gDrawingObjectModify(gDrawing *drawing, uint64_t index, gTable *table, int64_t handle);
ZOR_API bool gDrawingObjectRemove(gDrawing *drawing, uint64_t index);
ZOR_API bool gDrawingSetThumbnail(gDrawing *drawing, uint32_t size, const void *bytes);
ZOR_API const uint8_t *gDrawingThumbnail(gDrawing *drawing, uint32_t *size);
/* The drawing's own reference-data stream, rewound. */
ZOR_API struct gStream *gDrawingReference(gDrawing *drawing, uint32_t *major, uint32_t *minor);
/* The same stream emptied, for reference data written anew: nothing of the
 * old data is left behind a shorter new one. NULL without memory. */
ZOR_API struct gStream *gDrawingReferenceReset(gDrawing *drawing, uint32_t *major, uint32_t *minor);
/* Object keys, then (unless objectsOnly) classes, the set parts and the
 * backward-reference key. */
ZOR_API bool gDrawingForeach(gDrawing *drawing, bool objectsOnly, gDrawingKeyFn callback, void *user);
/* Stores the drawing file's path (relative to base when given) in the
 * table, UTF-16LE with its terminator. */
ZOR_API bool gDrawingTableBackwardRefSet(gTable *table, const wchar_t *base, const wchar_t *path);

ZOR_API gDrawing *gDrawingRead(const wchar_t *path);
/* Writes the file whole: a failure leaves the file that was there. */
ZOR_API bool gDrawingWrite(gDrawing *drawing, const wchar_t *path);
ZOR_API gDrawing *gDrawingByid(gRepository *repository, const gOid *blob);
ZOR_API bool gDrawingDetect(gOid *table, const wchar_t *path);
ZOR_API bool gDrawingDetectStream(gOid *table, struct gStream *stream);
ZOR_API bool gDrawingDetectObject(gOid *table, gRepository *repository, const gOid *blob);
ZOR_API bool gDrawingTableSame(struct gStream *a, struct gStream *b);
/* A new buffer (gFree) with the thumbnail section's bytes. */
ZOR_API uint8_t *gDrawingFileThumbnail(const wchar_t *path, uint32_t *size);
ZOR_API struct gStream *gReadReferenceData(const wchar_t *path, uint32_t *major, uint32_t *minor);

ZOR_END_DECLS

#endif
