/* Drawing comparison and record fetching: two drawings compared key by key
 * into a list of deltas, the records a drawing needs fetched into its table,
 * and a copied drawing file given a table of its own. */
#ifndef ZOR_COMPARE_H
#define ZOR_COMPARE_H

#include "zor/drawing.h"
#include "zor/vector.h"

ZOR_BEGIN_DECLS

enum { gDwxDeltaAdded = 0, gDwxDeltaDeleted = 1, gDwxDeltaModified = 2 };

/* Comparison flags. */
enum {
    gDwxCompareNoAdded = 1,
    gDwxCompareNoDeleted = 2,
    gDwxCompareNoModified = 4,
    gDwxCompareObjectsOnly = 8
};

typedef struct gDwxDelta {
    int32_t type;
    gDwxKey oldKey; /* zero for an added record */
    gDwxKey newKey; /* zero for a deleted record */
} gDwxDelta;

typedef struct gDwxDiff gDwxDiff;

ZOR_API gDwxDiff *gDwxDiffAlloc(const gOid *table, uint64_t capacity);
ZOR_API bool gDwxDiffPush(gDwxDiff *diff, int32_t type, const gDwxKey *oldKey, const gDwxKey *newKey);
ZOR_API uint64_t gDwxDiffCount(gDwxDiff *diff);
/* Lent: valid until the diff changes or is freed. */
ZOR_API gDwxDelta *gDwxDiffDelta(gDwxDiff *diff, uint64_t index);
ZOR_API const gOid *gDwxDiffBackend(gDwxDiff *diff);
ZOR_API void gDwxDiffFree(gDwxDiff *diff);
ZOR_API int32_t gDwxDeltaType(const gDwxDelta *delta);
ZOR_API const gDwxKey *gDwxDeltaOldKey(const gDwxDelta *delta);
ZOR_API const gDwxKey *gDwxDeltaNewKey(const gDwxDelta *delta);

/* Records match by object number within objects and within the other keys;
 * drawings of different tables compare as if the older were absent. */
ZOR_API gDwxDiff *gDrawingCompare(gRepository *repository, gDrawing *older, gDrawing *newer, int flags);
/* True when every record of the drawing is in its table afterwards. */
ZOR_API bool gDrawingPrefetch(gRepository *repository, gDrawing *drawing);
/* The keys that the newer DWX file adds to the older one of the same table,
 * as a new vector of 16-byte stored keys; false when either stream holds no
 * drawing or their tables differ (out is then left alone). */
ZOR_API bool gDrawingIncrements(struct gStream *older, struct gStream *newer, gVector **out);
/* Gives the drawing file a table of its own when its table names another
 * path; reports nothing. */
ZOR_API void gDrawingConfirmTableBackwardRef(const wchar_t *path);

ZOR_END_DECLS

#endif
