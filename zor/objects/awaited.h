// Functions of the checkout-options and remote families that the tree
// checkout and the branches call. They are bound weakly until
// those families are part of the library; until then the callers answer
// "not supported".
#ifndef ZOR_OBJECTS_AWAITED_H
#define ZOR_OBJECTS_AWAITED_H

#include "zor/index.h"
#include "zor/notify.h"
#include "zor/pathspec.h"

ZOR_BEGIN_DECLS
typedef struct gCheckoutOpts gCheckoutOpts;
typedef struct gRemote gRemote;
struct gAuthdb;

ZOR_API gCheckoutOpts *gCheckoutOptsNew(void) __attribute__((weak));
ZOR_API gCheckoutOpts *gCheckoutOptsDup(const gCheckoutOpts *options) __attribute__((weak));
ZOR_API void gCheckoutOptsFree(gCheckoutOpts *options) __attribute__((weak));
ZOR_API int gCheckoutOptsFlags(const gCheckoutOpts *options) __attribute__((weak));
ZOR_API gNotify *gCheckoutOptsNotify(const gCheckoutOpts *options) __attribute__((weak));
ZOR_API gRemote *gRemoteOpen(gRepository *repository, gNotify *notify) __attribute__((weak));
ZOR_API void gRemoteClose(gRemote *remote) __attribute__((weak));
ZOR_API const wchar_t *gRemoteName(gRemote *remote) __attribute__((weak));
ZOR_API struct gAuthdb *gRemoteAuthdb(gRemote *remote) __attribute__((weak));
ZOR_API bool gRemoteFetchBranches(gRemote *remote, gPathSpec *spec, bool prune, bool force) __attribute__((weak));
ZOR_API bool gRemotePullBranch(gRemote *remote, const wchar_t *name, gPathSpec *spec, bool force)
    __attribute__((weak));
ZOR_API bool gRemotePushBranch(gRemote *remote, const wchar_t *name, bool singleCommit, bool force)
    __attribute__((weak));
ZOR_API int gRemoteBranchExists(gRemote *remote, const wchar_t *name) __attribute__((weak));
ZOR_API bool gRemoteDeleteBranch(gRemote *remote, const wchar_t *name) __attribute__((weak));
ZOR_END_DECLS

#endif
