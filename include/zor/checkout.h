/* Checkout options (which paths, where progress goes, behaviour flags) for
 * every operation that writes a commit's tree into the working copy;
 * cleanup options and the cleanup of a working copy; and the revert of
 * working paths to a revision. */
#ifndef ZOR_CHECKOUT_H
#define ZOR_CHECKOUT_H

#include "zor/notify.h"
#include "zor/oid.h"
#include "zor/pathspec.h"
#include "zor/repository.h"

ZOR_BEGIN_DECLS

/* Begins with its path spec: the options' address is the path spec's, so
 * every path-spec function applies to them. */
typedef struct gCheckoutOpts gCheckoutOpts;

enum {
    gCheckoutForce = 4,     /* incoming state replaces local changes */
    gCheckoutLocked = 8,    /* the caller holds the index and branch locks */
    gCheckoutIndexOnly = 16 /* the branch's cover is not moved */
};

typedef struct gCleanupOpts {
    gPathSpec *paths; /* owned */
    int32_t flags;
} gCleanupOpts;

enum {
    gCleanupSkipRecover = 0x10000,
    gCleanupSkipUntracked = 0x20000,
    gCleanupKeepRecoverable = 0x40000 /* to the trash, and the trash stays */
};

ZOR_API gCheckoutOpts *gCheckoutOptsNew(void);
ZOR_API gCheckoutOpts *gCheckoutOptsDup(const gCheckoutOpts *options);
ZOR_API void gCheckoutOptsFree(gCheckoutOpts *options);
ZOR_API gPathSpec *gCheckoutOptsPaths(gCheckoutOpts *options);
ZOR_API const gPathSpec *gCheckoutOptsPathsConst(const gCheckoutOpts *options);
/* NULL empties the path spec, its options and its notification table. */
ZOR_API bool gCheckoutOptsSetPaths(gCheckoutOpts *options, const gPathSpec *spec);
ZOR_API bool gCheckoutOptsAddPath(gCheckoutOpts *options, const wchar_t *path);
ZOR_API int32_t gCheckoutOptsFlags(const gCheckoutOpts *options);
ZOR_API bool gCheckoutOptsSetFlags(gCheckoutOpts *options, int32_t flags);
ZOR_API bool gCheckoutOptsIsOn(const gCheckoutOpts *options, int32_t bits);
ZOR_API bool gCheckoutOptsIsOff(const gCheckoutOpts *options, int32_t bits);
ZOR_API bool gCheckoutOptsSetOn(gCheckoutOpts *options, int32_t bits);
ZOR_API bool gCheckoutOptsSetOff(gCheckoutOpts *options, int32_t bits);
ZOR_API gNotify *gCheckoutOptsNotify(const gCheckoutOpts *options);
ZOR_API bool gCheckoutOptsSetNotify(gCheckoutOpts *options, gNotify *notify);

ZOR_API bool gCleanupOptsInit(gCleanupOpts *options);
ZOR_API gCleanupOpts *gCleanupOptsNew(void);
ZOR_API void gCleanupOptsDeinit(gCleanupOpts *options);
ZOR_API void gCleanupOptsFree(gCleanupOpts *options);
/* The default 0x40000 for NULL, although NULL options count as all off. */
ZOR_API int32_t gCleanupOptsFlags(const gCleanupOpts *options);
ZOR_API bool gCleanupOptsSetFlags(gCleanupOpts *options, int32_t flags);
ZOR_API bool gCleanupOptsSetOn(gCleanupOpts *options, int32_t bits);
ZOR_API bool gCleanupOptsSetOff(gCleanupOpts *options, int32_t bits);
ZOR_API bool gCleanupOptsIsOn(const gCleanupOpts *options, int32_t bits);
ZOR_API bool gCleanupOptsIsOff(const gCleanupOpts *options, int32_t bits);
ZOR_API bool gCleanupOptsAddPath(gCleanupOpts *options, const wchar_t *path);
ZOR_API size_t gCleanupOptsPathCount(const gCleanupOpts *options);
ZOR_API const wchar_t *gCleanupOptsPathEntry(const gCleanupOpts *options, size_t index);
ZOR_API gPathSpec *gCleanupOptsPaths(const gCleanupOpts *options);
ZOR_API gNotify *gCleanupOptsNotify(const gCleanupOpts *options);
ZOR_API bool gCleanupOptsSetNotify(gCleanupOpts *options, gNotify *notify);

ZOR_API bool gRepositoryCleanup(gRepository *repository, gCleanupOpts *options);
/* The revision NULL means the newest state of the branch. */
ZOR_API bool gRepositoryRevert(gRepository *repository, const gOid *revision, gCheckoutOpts *options);

ZOR_END_DECLS

#endif
