/* Object ids: the 20-byte names of stored objects, repositories, tables,
 * trash entries and temporary files, their text forms and id lists. */
#ifndef ZOR_OID_H
#define ZOR_OID_H

#include "zor/export.h"

ZOR_BEGIN_DECLS

/* Laid out exactly as libgit2's git_oid, so ids pass to libgit2 unconverted. */
typedef struct gOid {
    uint8_t id[20];
} gOid;

#define G_OID_RAWSZ 20
#define G_OID_HEXSZ 40

/* A pointer vector of heap ids that the list owns. */
struct gVector;
typedef struct gVector gOidList;
struct gJson;

/* Filter of the JSON conversions: 0 keeps the id, 1 skips it, -1 stops with
 * what was built so far, below -1 cancels. */
typedef int (*gOidFilter)(const gOid *id, void *user);

ZOR_API gOid *gOidNew(void);
ZOR_API gOid *gOidDup(const gOid *id);
ZOR_API void gOidFree(gOid *id);
ZOR_API const gOid *gOidIdentity(void);
ZOR_API bool gOidZero(gOid *id);
ZOR_API bool gOidRand(gOid *id);
ZOR_API bool gOidIsZero(const gOid *id);
ZOR_API int gOidCompare(const gOid *a, const gOid *b);
ZOR_API bool gOidIsEqual(const gOid *a, const gOid *b);
ZOR_API bool gOidCopy(gOid *dst, const gOid *src);
ZOR_API bool gOidFromStr(gOid *out, const wchar_t *text);
ZOR_API bool gOidFromRaw(gOid *out, const uint8_t *raw);
/* buffer holds 41 characters. */
ZOR_API bool gOidFormat(wchar_t *buffer, const gOid *id);
/* buffer holds count + 1 characters; a count above 39 means all 40 digits. */
ZOR_API bool gOidNFormat(wchar_t *buffer, size_t count, const gOid *id);
/* buffer holds 42 characters: two digits, a slash, the other 38. */
ZOR_API bool gOidPathFormat(wchar_t *buffer, const gOid *id);
ZOR_API bool gOidPathAppend(wchar_t *path, const gOid *id);
ZOR_API bool gOidFromBuffer(gOid *out, const void *bytes, size_t length);
ZOR_API bool gOidFromFile(gOid *out, const wchar_t *path);
/* Temporary texts in the calling thread's ring. */
ZOR_API const wchar_t *gOidToStr(const gOid *id);
ZOR_API const wchar_t *gOidToShortStr(const gOid *id);

ZOR_API bool gOidListInit(gOidList *list);
ZOR_API void gOidListDeinit(gOidList *list);
ZOR_API gOidList *gOidListNew(void);
ZOR_API void gOidListFree(gOidList *list);
ZOR_API uint64_t gOidListLength(gOidList *list);
ZOR_API bool gOidListIsEmpty(gOidList *list);
ZOR_API gOid *gOidListEntry(gOidList *list, uint64_t index);
ZOR_API gOid *gOidListLast(gOidList *list);
ZOR_API bool gOidListPush(gOidList *list, const gOid *id);
ZOR_API bool gOidListPop(gOidList *list);
ZOR_API bool gOidListRemove(gOidList *list, uint64_t index);
ZOR_API bool gOidListTrim(gOidList *list, uint64_t count);
ZOR_API bool gOidListClear(gOidList *list);
ZOR_API bool gOidListSort(gOidList *list);
ZOR_API bool gOidListExists(gOidList *list, const gOid *id);
ZOR_API struct gJson *gOidListToJson(gOidList *list, gOidFilter filter, void *user);
ZOR_API gOidList *gOidListFromJson(struct gJson *array, gOidFilter filter, void *user);

ZOR_END_DECLS

#endif
