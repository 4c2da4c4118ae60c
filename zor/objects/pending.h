// Functions of the remote and working-copy creation families that
// the working-copy operations call, declared as those families define them
// and bound weakly until they are part of the library; until then the
// callers work as for a repository without a server, or answer "not
// supported".
#ifndef ZOR_OBJECTS_PENDING_H
#define ZOR_OBJECTS_PENDING_H

#include "zor/checkout.h"
#include "zor/object.h"
#include "zor/pathspec.h"

ZOR_BEGIN_DECLS

typedef struct gRemote gRemote;

ZOR_API gRemote *gRemoteOpen(gRepository *repository, gNotify *notify) __attribute__((weak));
ZOR_API void gRemoteClose(gRemote *remote) __attribute__((weak));
ZOR_API const wchar_t *gRemoteName(gRemote *remote) __attribute__((weak));
ZOR_API bool gRemoteSetTimeout(gRemote *remote, int milliseconds) __attribute__((weak));
ZOR_API bool gRemoteUsrbrk(gRemote *remote) __attribute__((weak));
ZOR_API bool gRemoteUpdateSummary(gRemote *remote) __attribute__((weak));
ZOR_API bool gRemoteUpdateAuthdb(gRemote *remote) __attribute__((weak));
ZOR_API gObject *gRemotePeelObject(gRemote *remote, const gOid *id, gOType type) __attribute__((weak));
ZOR_API bool gRemoteDownloadTree(gRemote *remote, const gOid *tree, gOType type, gPathSpec *spec)
    __attribute__((weak));
ZOR_API bool gRemotePullCommit(gRemote *remote, const gOid *commit, gPathSpec *spec) __attribute__((weak));
ZOR_API bool gRemoteFetchBranches(gRemote *remote, gPathSpec *spec, bool prune, bool force) __attribute__((weak));
ZOR_API bool gRemoteCommit(gRemote *remote, gPathSpec *spec, const wchar_t *author, const wchar_t *message)
    __attribute__((weak));

ZOR_API bool gRepositoryCheckout(const wchar_t *url, const wchar_t *path, const wchar_t *branch,
                                 const gOid *revision, gCheckoutOpts *options) __attribute__((weak));

ZOR_END_DECLS

#endif
