// Functions of the remote family that the branches call, bound weakly until
// the remote is part of the library; until then a repository answers as one
// without a remote.
#ifndef ZOR_OBJECTS_AWAITED_H
#define ZOR_OBJECTS_AWAITED_H

#include "zor/notify.h"
#include "zor/pathspec.h"
#include "zor/repository.h"

ZOR_BEGIN_DECLS
typedef struct gRemote gRemote;
struct gAuthdb;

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
