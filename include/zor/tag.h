/* Tags: annotated tags reached through "refs/tags/<name>"; tag-list entries
 * that pair the server's form of a tag (theirs) with the local one (ours);
 * tag lists; the shared-tag cache kept in the repository's TAGS-HEAD file,
 * the lists built from it, and sharing tags with the server. */
#ifndef ZOR_TAG_H
#define ZOR_TAG_H

#include "zor/object.h"
#include "zor/time.h"

ZOR_BEGIN_DECLS

struct git_tag;
struct gVector;
typedef struct gPathSpec gPathSpec;
typedef struct gNotify gNotify;

/* Object handles share the layout of gObject. */
typedef gObject gTag;

/* An entry's state, derived once when the entry is made. */
enum {
    gTagPrivate = 0,   /* only ours */
    gTagPublic = 1,    /* both, same tag object */
    gTagUnfetched = 2, /* only theirs */
    gTagOutdated = 3,  /* both differ, ours not later than theirs */
    gTagModified = 4   /* both differ, ours later than theirs */
};

typedef struct gTagEntry {
    int32_t state;
    gTag *theirs; /* owned, may be NULL */
    gTag *ours;   /* owned, may be NULL */
} gTagEntry;

/* A pointer vector owning its entries, compared by gTagEntryCompare. */
typedef struct gVector gTagList;
typedef struct gTagCache gTagCache;

/* False stops the walk. The tag is released right after the call. */
typedef bool (*gTagForeachFn)(gTag *tag, void *user);

ZOR_API const wchar_t *gTagTypeName(int32_t state);
/* Sets the error record without a log line when the name is refused. */
ZOR_API bool gTagNameIsValid(const wchar_t *name);
/* A NULL or zero time signs with the current time. */
ZOR_API gTag *gTagCreate(gRepository *repository, const wchar_t *name, gObject *target, const wchar_t *tagger,
                         const wchar_t *message, const gTime *time, bool force);
ZOR_API bool gTagReborn(gRepository *repository, gTag *tag, bool force);
ZOR_API bool gTagDelete(gRepository *repository, const wchar_t *name);
ZOR_API gTag *gTagLookup(gRepository *repository, const wchar_t *name);
ZOR_API bool gTagExists(gRepository *repository, const wchar_t *name);
ZOR_API gTag *gTagNew(struct git_tag *git, gRepository *repository);
ZOR_API gTag *gTagDup(gTag *tag);
ZOR_API gTag *gTagByid(gRepository *repository, const gOid *id);
ZOR_API gTag *gTagByprefix(gRepository *repository, const gOid *id, size_t digits);
ZOR_API void gTagFree(gTag *tag);
ZOR_API const gOid *gTagId(gTag *tag);
ZOR_API gRepository *gTagOwner(gTag *tag);
ZOR_API gOType gTagTargetType(gTag *tag);
ZOR_API const gOid *gTagTargetId(gTag *tag);
ZOR_API gObject *gTagTarget(gTag *tag);
/* Texts live in the calling thread's temporary-result ring. */
ZOR_API const wchar_t *gTagName(gTag *tag);
ZOR_API const wchar_t *gTagTagger(gTag *tag);
ZOR_API gTime gTagTime(gTag *tag);
ZOR_API const wchar_t *gTagMessage(gTag *tag);
ZOR_API bool gTagForeach(gRepository *repository, gPathSpec *spec, gTagForeachFn callback, void *user);

ZOR_API gTagEntry *gTagEntryNew(gTag *theirs, gTag *ours);
ZOR_API gTagEntry *gTagEntryDup(const gTagEntry *entry);
ZOR_API void gTagEntryFree(gTagEntry *entry);
ZOR_API const wchar_t *gTagEntryName(const gTagEntry *entry);
ZOR_API const gOid *gTagEntryTargetId(const gTagEntry *entry);
ZOR_API gObject *gTagEntryTarget(const gTagEntry *entry);
ZOR_API gTag *gTagEntryTheris(const gTagEntry *entry);
ZOR_API gTag *gTagEntryOurs(const gTagEntry *entry);
ZOR_API int32_t gTagEntryType(const gTagEntry *entry);
ZOR_API bool gTagEntryIsPrivate(const gTagEntry *entry);
ZOR_API bool gTagEntryIsPublic(const gTagEntry *entry);
ZOR_API int gTagEntryCompare(const gTagEntry *a, const gTagEntry *b);
ZOR_API bool gTagEntryIsEqual(const gTagEntry *a, const gTagEntry *b);
ZOR_API bool gTagEntryIsNamed(const gTagEntry *entry, const wchar_t *name);

ZOR_API gTagList *gTagListNew(void);
/* Releases any pointer vector with its elements. */
ZOR_API void gTagListFree(gTagList *list);
ZOR_API bool gTagListPush(gTagList *list, gTagEntry *entry);
ZOR_API gTagEntry *gTagListPop(gTagList *list);
ZOR_API bool gTagListUpsert(gTagList *list, gTag *theirs, gTag *ours);
ZOR_API bool gTagListUpsertTheirs(gTagList *list, gTag *tag);
ZOR_API bool gTagListUpsertOurs(gTagList *list, gTag *tag);
ZOR_API bool gTagListRemove(gTagList *list, const wchar_t *name);
ZOR_API bool gTagListClear(gTagList *list);
ZOR_API uint64_t gTagListLength(const gTagList *list);
ZOR_API bool gTagListIsEmpty(const gTagList *list);
ZOR_API gTagEntry *gTagListEntry(const gTagList *list, uint64_t index);
ZOR_API gTagEntry *gTagListLookup(const gTagList *list, const wchar_t *name);
ZOR_API bool gTagListExists(const gTagList *list, const wchar_t *name);

ZOR_API gTagCache *gTagCacheOpen(gRepository *repository);
ZOR_API void gTagCacheClose(gTagCache *cache);
ZOR_API gRepository *gTagCacheOwner(gTagCache *cache);
ZOR_API bool gTagCacheLoad(gTagCache *cache, bool force);
ZOR_API bool gTagCacheSave(gTagCache *cache, bool force);
ZOR_API bool gTagCacheUpdate(gTagCache *cache);
ZOR_API bool gTagCachePush(gTagCache *cache, gTag *tag);
ZOR_API bool gTagCacheUpsert(gTagCache *cache, gTag *tag);
ZOR_API bool gTagCacheRemove(gTagCache *cache, const wchar_t *name);
ZOR_API uint64_t gTagCacheSize(gTagCache *cache);
/* Shared tags are borrowed from the cache. */
ZOR_API gTag *gTagCacheEntry(gTagCache *cache, uint64_t index);
ZOR_API gTag *gTagCacheLookup(gTagCache *cache, const wchar_t *name);
ZOR_API bool gTagCacheExists(gTagCache *cache, const wchar_t *name);

ZOR_API gTagList *gTagListPublic(gRepository *repository, gPathSpec *spec, bool update);
ZOR_API gTagList *gTagListPrivate(gRepository *repository, gPathSpec *spec, bool update);
ZOR_API gTagList *gTagListBuild(gRepository *repository, gPathSpec *spec, bool update);

ZOR_API bool gTagFetch(gRepository *repository, const wchar_t *name, bool force, gNotify *notify);
ZOR_API bool gTagPull(gRepository *repository, const wchar_t *name, gPathSpec *spec, bool force, gNotify *notify);
ZOR_API bool gTagShare(gRepository *repository, const wchar_t *name, bool single, bool force, gNotify *notify);
ZOR_API bool gTagUnshare(gRepository *repository, const wchar_t *name, gNotify *notify);

ZOR_END_DECLS

#endif
