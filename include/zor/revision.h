/* Revisions: the history record of one commit (id, author, message, time
 * and its changes against the first parent), lists of them, the query that
 * a history walk answers, and the per-repository revision cache that keeps
 * every revision computed once. */
#ifndef ZOR_REVISION_H
#define ZOR_REVISION_H

#include "zor/object.h"
#include "zor/time.h"

ZOR_BEGIN_DECLS

struct gJson;
struct gVector;
struct gStatusList;
typedef struct gPathSpec gPathSpec;
typedef struct gNotify gNotify;
typedef struct gStatusList gDiffList;

typedef struct gRevBase gRevBase;
typedef struct gRevSpec gRevSpec;
typedef struct gRevision gRevision;
typedef struct gRevdb gRevdb;
/* A pointer vector owning its revisions, in the order the walk met them. */
typedef struct gVector gRevList;

enum { gRevBaseHead = 0, gRevBaseByref = 1, gRevBaseByid = 2 };

/* Query options. */
enum {
    gRevSpecExactPath = 0x1,
    gRevSpecSplitRenames = 0x2,
    gRevSpecLocalOnly = 0x4,
    gRevSpecNoFetch = 0x8
};

ZOR_API gRevBase *gRevBaseNew(void);
ZOR_API void gRevBaseFree(gRevBase *base);
ZOR_API bool gRevBaseSetByhead(gRevBase *base);
ZOR_API bool gRevBaseSetByref(gRevBase *base, const wchar_t *name);
ZOR_API bool gRevBaseSetByid(gRevBase *base, const gOid *id);
ZOR_API int32_t gRevBaseType(const gRevBase *base);
ZOR_API const wchar_t *gRevBaseRef(const gRevBase *base);
ZOR_API const gOid *gRevBaseId(const gRevBase *base);
/* The id is kept in the base and overwritten by the next resolution. */
ZOR_API const gOid *gRevBaseResolve(gRevBase *base, gRepository *repository);
ZOR_API const wchar_t *gRevBaseStringfy(gRevBase *base);

ZOR_API gRevSpec *gRevSpecNew(void);
ZOR_API void gRevSpecFree(gRevSpec *spec);
ZOR_API void gRevSpecReset(gRevSpec *spec);
ZOR_API void gRevSpecClearFilter(gRevSpec *spec);
ZOR_API gRevBase *gRevSpecBase(gRevSpec *spec);
ZOR_API gPathSpec *gRevSpecPaths(gRevSpec *spec);
ZOR_API void gRevSpecSetOptions(gRevSpec *spec, uint32_t options);
ZOR_API bool gRevSpecIsOn(const gRevSpec *spec, uint32_t bits);
ZOR_API void gRevSpecSetOn(gRevSpec *spec, uint32_t bits);
ZOR_API void gRevSpecSetOff(gRevSpec *spec, uint32_t bits);
ZOR_API void gRevSpecAddPath(gRevSpec *spec, const wchar_t *path);
ZOR_API void gRevSpecSetLimit(gRevSpec *spec, uint64_t limit);
/* NULL stores the zero time, which leaves that end of the window open. */
ZOR_API void gRevSpecSetSince(gRevSpec *spec, const gTime *time);
ZOR_API void gRevSpecSetUntil(gRevSpec *spec, const gTime *time);
/* Wildcard patterns matched without regard to case. */
ZOR_API void gRevSpecIncludeAuthor(gRevSpec *spec, const wchar_t *pattern);
ZOR_API void gRevSpecExcludeAuthor(gRevSpec *spec, const wchar_t *pattern);
ZOR_API void gRevSpecIncludeMessage(gRevSpec *spec, const wchar_t *pattern);
ZOR_API void gRevSpecExcludeMessage(gRevSpec *spec, const wchar_t *pattern);
ZOR_API gNotify *gRevSpecNotify(const gRevSpec *spec);
ZOR_API void gRevSpecSetNotify(gRevSpec *spec, gNotify *notify);

ZOR_API gRevision *gRevisionNew(gRepository *repository, const gOid *id);
ZOR_API gRevision *gRevisionDup(const gRevision *revision);
ZOR_API void gRevisionFree(gRevision *revision);
/* Texts and ids are borrowed from the revision. */
ZOR_API const gOid *gRevisionId(const gRevision *revision);
ZOR_API const wchar_t *gRevisionAuthor(const gRevision *revision);
ZOR_API const wchar_t *gRevisionMessage(const gRevision *revision);
ZOR_API gTime gRevisionTime(const gRevision *revision);
/* Owned by the revision; filled from the cache or computed on first use. */
ZOR_API gDiffList *gRevisionChanges(gRevision *revision);
/* A new list the caller frees with gDiffListFree. */
ZOR_API gDiffList *gRevisionMatch(gRevision *revision, gPathSpec *spec);
ZOR_API gObject *gRevisionEntry(gRevision *revision, const wchar_t *path);
ZOR_API gRevision *gRevisionFromJson(gRepository *repository, const struct gJson *json);
ZOR_API struct gJson *gRevisionToJson(gRevision *revision, bool brief);

/* A NULL query walks from HEAD without filters. */
ZOR_API gRevList *gRevListBuild(gRepository *repository, gRevSpec *spec);
ZOR_API gRevList *gRevListNew(void);
ZOR_API bool gRevListPush(gRevList *list, gRevision *revision);
ZOR_API uint64_t gRevListLength(const gRevList *list);
ZOR_API bool gRevListIsEmpty(const gRevList *list);
ZOR_API gRevision *gRevListEntry(const gRevList *list, uint64_t index);
/* Releases any pointer vector with its elements. */
ZOR_API void gRevListFree(gRevList *list);

/* One holder at a time, in any process: a second open fails with class 8. */
ZOR_API gRevdb *gRevdbOpen(gRepository *repository);
ZOR_API void gRevdbFree(gRevdb *cache);
ZOR_API bool gRevdbDestroy(gRepository *repository);
ZOR_API gRepository *gRevdbOwner(gRevdb *cache);
ZOR_API bool gRevdbExists(gRevdb *cache, const gOid *id);
ZOR_API gRevision *gRevdbLookup(gRevdb *cache, const gOid *id);
ZOR_API gDiffList *gRevdbChanges(gRevdb *cache, const gOid *id);
ZOR_API bool gRevdbInsert(gRevdb *cache, const gRevision *revision);
ZOR_API bool gRevdbRemove(gRevdb *cache, const gOid *id);

ZOR_END_DECLS

#endif
