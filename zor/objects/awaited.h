// Functions of the remote and of working-copy creation that the repository
// model calls, declared as those families define them and bound weakly
// until they are part of the library. Until then every caller works as for
// a repository without a server, or answers "not supported".
#ifndef ZOR_OBJECTS_AWAITED_H
#define ZOR_OBJECTS_AWAITED_H

#include "zor/checkout.h"
#include "zor/notify.h"
#include "zor/object.h"
#include "zor/pathspec.h"
#include "zor/repository.h"

ZOR_BEGIN_DECLS

typedef struct gRemote gRemote;
struct gAuthdb;

ZOR_API gRemote *gRemoteOpen(gRepository *repository, gNotify *notify) __attribute__((weak));
ZOR_API void gRemoteClose(gRemote *remote) __attribute__((weak));
ZOR_API const wchar_t *gRemoteName(gRemote *remote) __attribute__((weak));
ZOR_API bool gRemoteSetTimeout(gRemote *remote, int milliseconds) __attribute__((weak));
ZOR_API bool gRemoteUsrbrk(gRemote *remote) __attribute__((weak));
ZOR_API bool gRemoteUpdateSummary(gRemote *remote) __attribute__((weak));
ZOR_API bool gRemoteUpdateAuthdb(gRemote *remote) __attribute__((weak));
ZOR_API struct gAuthdb *gRemoteAuthdb(gRemote *remote) __attribute__((weak));
ZOR_API gObject *gRemotePeelObject(gRemote *remote, const gOid *id, gOType type) __attribute__((weak));
ZOR_API bool gRemoteDownloadTree(gRemote *remote, const gOid *tree, gOType type, gPathSpec *spec)
    __attribute__((weak));
ZOR_API bool gRemotePullCommit(gRemote *remote, const gOid *commit, gPathSpec *spec) __attribute__((weak));
ZOR_API bool gRemoteFetchBranches(gRemote *remote, gPathSpec *spec, bool prune, bool force) __attribute__((weak));
ZOR_API bool gRemotePullBranch(gRemote *remote, const wchar_t *name, gPathSpec *spec, bool force)
    __attribute__((weak));
ZOR_API bool gRemotePushBranch(gRemote *remote, const wchar_t *name, bool singleCommit, bool force)
    __attribute__((weak));
ZOR_API int gRemoteBranchExists(gRemote *remote, const wchar_t *name) __attribute__((weak));
ZOR_API bool gRemoteDeleteBranch(gRemote *remote, const wchar_t *name) __attribute__((weak));
ZOR_API bool gRemoteCommit(gRemote *remote, gPathSpec *spec, const wchar_t *author, const wchar_t *message)
    __attribute__((weak));

ZOR_API bool gRepositoryCheckout(const wchar_t *url, const wchar_t *path, const wchar_t *branch,
                                 const gOid *revision, gCheckoutOpts *options) __attribute__((weak));

ZOR_END_DECLS

#endif
