/* gJson: the library's document tree (heap records with parent links;
 * containers own their members) and its compact JSON text form.
 *
 * Borrowed results belong to the tree and live until the value changes or
 * is freed; ring results live in the calling thread's temporary-result ring.
 * Object members are kept, walked and written in ascending order of their
 * names by UTF-16 code units. Dotted paths split at "." (empty components
 * and "$" are skipped) and name object members only. */
#ifndef ZOR_JSON_H
#define ZOR_JSON_H

#include "zor/export.h"
#include "zor/hashmap.h"
#include "zor/time.h"
#include "zor/vector.h"

ZOR_BEGIN_DECLS

struct gOid;
struct gStream;

enum {
    gJsonTNull = 0,
    gJsonTString = 1,
    gJsonTInt = 2,
    gJsonTReal = 3,
    gJsonTObject = 4,
    gJsonTArray = 5,
    gJsonTBoolean = 6
};

typedef struct gJson {
    struct gJson *parent;
    int32_t type;
    union {
        wchar_t *string; /* owned; NULL reads as the empty text */
        int64_t integer;
        double real;
        gHashmap *object; /* member name -> gJson * */
        gVector *array;   /* gJson * in order */
        uint8_t boolean;
    } value;
} gJson;

ZOR_API gJson *gJsonNew(int32_t type);
ZOR_API bool gJsonInit(gJson *json, int32_t type);
ZOR_API gJson *gJsonDup(const gJson *json);
/* name, value, ..., NULL. The object takes the values; on failure the
 * values already placed are freed with it and the rest stay the caller's. */
ZOR_API gJson *gJsonNewObject(const wchar_t *name, ...);
/* value, ..., NULL; ownership on failure as gJsonNewObject. */
ZOR_API gJson *gJsonNewArray(gJson *value, ...);
ZOR_API gJson *gJsonNewPath(const wchar_t *path, gJson *value);
ZOR_API gJson *gJsonNewString(const wchar_t *text);
ZOR_API gJson *gJsonAttachString(wchar_t *text);
ZOR_API gJson *gJsonNewInt(int64_t value);
ZOR_API gJson *gJsonNewReal(double value);
ZOR_API gJson *gJsonNewBoolean(bool value);
ZOR_API gJson *gJsonNewNull(void);
ZOR_API gJson *gJsonNewId(const struct gOid *id);
ZOR_API gJson *gJsonNewTime(gTime time);
ZOR_API void gJsonDeinit(gJson *json);
/* Also removes the value from its parent. */
ZOR_API void gJsonFree(gJson *json);

ZOR_API int32_t gJsonType(const gJson *json);
ZOR_API bool gJsonIsA(const gJson *json, int32_t type);
ZOR_API bool gJsonIsNull(const gJson *json);
ZOR_API bool gJsonIsInt(const gJson *json);
ZOR_API bool gJsonIsReal(const gJson *json);
ZOR_API bool gJsonIsString(const gJson *json);
ZOR_API bool gJsonIsObject(const gJson *json);
ZOR_API bool gJsonIsArray(const gJson *json);
ZOR_API bool gJsonIsRoot(const gJson *json);
ZOR_API gJson *gJsonParent(const gJson *json);
ZOR_API gJson *gJsonRoot(const gJson *json);

ZOR_API int64_t gJsonGetInt(const gJson *json);
ZOR_API double gJsonGetReal(const gJson *json);
ZOR_API bool gJsonGetBoolean(const gJson *json);
/* Borrowed for strings, ring for numbers. */
ZOR_API const wchar_t *gJsonGetString(const gJson *json);
ZOR_API bool gJsonGetId(struct gOid *id, const gJson *json);
ZOR_API gTime gJsonGetTime(const gJson *json);

ZOR_API bool gJsonSetType(gJson *json, int32_t type);
ZOR_API bool gJsonSetNull(gJson *json);
ZOR_API bool gJsonSetInt(gJson *json, int64_t value);
ZOR_API bool gJsonSetReal(gJson *json, double value);
ZOR_API bool gJsonSetBoolean(gJson *json, bool value);
ZOR_API bool gJsonSetString(gJson *json, const wchar_t *text);
ZOR_API bool gJsonSetId(gJson *json, const struct gOid *id);
ZOR_API bool gJsonSetTime(gJson *json, gTime time);

ZOR_API bool gJsonObjectPut(gJson *object, const wchar_t *name, gJson *value);
ZOR_API bool gJsonObjectHas(const gJson *object, const wchar_t *name);
ZOR_API gJson *gJsonObjectAt(const gJson *object, const wchar_t *name);
ZOR_API bool gJsonObjectRemove(gJson *object, const wchar_t *name);
ZOR_API gJson *gJsonObjectDetach(gJson *object, const wchar_t *name);
ZOR_API bool gJsonObjectClear(gJson *object);
/* Current element: the member name (type 20), linked to the member (18). */
ZOR_API gIterator *gJsonObjectNewiter(gJson *object);

ZOR_API bool gJsonArrayPush(gJson *array, gJson *value);
ZOR_API uint64_t gJsonArraySize(const gJson *array);
ZOR_API gJson *gJsonArrayAt(const gJson *array, uint64_t index);
ZOR_API bool gJsonArraySet(gJson *array, uint64_t index, gJson *value);
ZOR_API bool gJsonArrayRemove(gJson *array, uint64_t index);

ZOR_API gJson *gJsonPathGet(const gJson *root, const wchar_t *path);
ZOR_API bool gJsonPathExists(const gJson *root, const wchar_t *path);
ZOR_API bool gJsonPathGetBool(const gJson *root, const wchar_t *path);
ZOR_API int64_t gJsonPathGetInt(const gJson *root, const wchar_t *path);
ZOR_API int64_t gJsonPathGetLarge(const gJson *root, const wchar_t *path);
ZOR_API const wchar_t *gJsonPathGetString(const gJson *root, const wchar_t *path);
ZOR_API bool gJsonPathGetId(struct gOid *id, const gJson *root, const wchar_t *path);
ZOR_API gTime gJsonPathGetTime(const gJson *root, const wchar_t *path);
ZOR_API bool gJsonPathSetBool(gJson *root, const wchar_t *path, bool value);
ZOR_API bool gJsonPathSetInt(gJson *root, const wchar_t *path, int32_t value);
ZOR_API bool gJsonPathSetLarge(gJson *root, const wchar_t *path, int64_t value);
ZOR_API bool gJsonPathSetString(gJson *root, const wchar_t *path, const wchar_t *text);
ZOR_API bool gJsonPathSetId(gJson *root, const wchar_t *path, const struct gOid *id);
ZOR_API bool gJsonPathSetTime(gJson *root, const wchar_t *path, gTime time);
ZOR_API bool gJsonPathRemove(gJson *root, const wchar_t *path);
ZOR_API gJson *gJsonPathDeatch(gJson *root, const wchar_t *path);

/* Text: the root is an object or an array; input nesting is limited to 255
 * open containers. Streams and files carry UTF-8 (a leading byte-order mark
 * is skipped on reading, none is written). */
ZOR_API gJson *gJsonReadTextual(const wchar_t *text);
ZOR_API gJson *gJsonReadStream(struct gStream *stream);
ZOR_API gJson *gJsonReadFile(const wchar_t *path);
/* One compact line; the result is freed with gFree. */
ZOR_API wchar_t *gJsonWriteTextual(const gJson *json);
ZOR_API bool gJsonWriteStream(const gJson *json, struct gStream *stream);
ZOR_API bool gJsonWriteFile(const gJson *json, const wchar_t *path);
ZOR_API wchar_t *gJsonEscapeString(const wchar_t *text);
ZOR_API wchar_t *gJsonUnescapeString(const wchar_t *text);

ZOR_END_DECLS

#endif
