// Functions of the tree, working-folder, branch, diff, revision and remote
// families that the working-copy operations call, declared as those
// families define them and bound weakly until those families are part of
// the library.
#ifndef ZOR_OBJECTS_PENDING_H
#define ZOR_OBJECTS_PENDING_H

#include "zor/commit.h"
#include "zor/notify.h"
#include "zor/object.h"
#include "zor/pathspec.h"
#include "zor/reference.h"
#include "zor/repository.h"

ZOR_BEGIN_DECLS

typedef struct gCheckoutOpts gCheckoutOpts;
typedef struct gBranch gBranch;
typedef struct gRemote gRemote;
typedef struct gAuthdb gAuthdb;
typedef struct gDiffList gDiffList;
typedef struct gDiffEntry gDiffEntry;
typedef struct gRevSpec gRevSpec;
typedef struct gRevList gRevList;
struct gJson;

ZOR_API gTree *gTreeHead(gRepository *repository) __attribute__((weak));
ZOR_API void gTreeFree(gTree *tree) __attribute__((weak));
ZOR_API const gOid *gTreeId(gTree *tree) __attribute__((weak));
ZOR_API bool gTreeCheckout(gRepository *repository, const gOid *commit, gCheckoutOpts *options) __attribute__((weak));
ZOR_API bool gWorkdirFileExists(gRepository *repository, const wchar_t *path) __attribute__((weak));
ZOR_API bool gWorkdirUnlink(gRepository *repository, const wchar_t *path) __attribute__((weak));
ZOR_API bool gWorkdirRemove(gRepository *repository, const wchar_t *path) __attribute__((weak));
ZOR_API bool gWorkdirDrop(gRepository *repository, const wchar_t *path) __attribute__((weak));
ZOR_API bool gWorkdirRemoveObstacle(gRepository *repository, const wchar_t *path, bool toTrash) __attribute__((weak));

ZOR_API bool gBranchNameIsValid(const wchar_t *name) __attribute__((weak));
ZOR_API gBranch *gBranchInit(gRepository *repository, const wchar_t *name, bool force) __attribute__((weak));
ZOR_API gBranch *gBranchLookup(gRepository *repository, const wchar_t *name) __attribute__((weak));
ZOR_API gBranch *gBranchHead(gRepository *repository) __attribute__((weak));
ZOR_API bool gBranchSetHead(gRepository *repository, const wchar_t *name) __attribute__((weak));
ZOR_API void gBranchFree(gBranch *branch) __attribute__((weak));
ZOR_API const wchar_t *gBranchName(gBranch *branch) __attribute__((weak));
ZOR_API const wchar_t *gBranchDisplayName(gBranch *branch) __attribute__((weak));
ZOR_API gReference *gBranchReference(gBranch *branch) __attribute__((weak));
ZOR_API gCommit *gBranchCommit(gBranch *branch) __attribute__((weak));
ZOR_API const gOid *gBranchCommitId(gBranch *branch) __attribute__((weak));
ZOR_API gTree *gBranchTree(gBranch *branch) __attribute__((weak));
ZOR_API bool gBranchSetCommit(gBranch *branch, gCommit *commit) __attribute__((weak));
ZOR_API gBranch *gUpstreamLookup(gRepository *repository, const wchar_t *remote, const wchar_t *name) __attribute__((weak));
ZOR_API gBranch *gBranchUpstream(gBranch *branch) __attribute__((weak));
ZOR_API bool gBranchSetUpstream(gBranch *branch, const wchar_t *remote, const wchar_t *name) __attribute__((weak));
ZOR_API bool gBranchUnsetUpstream(gBranch *branch) __attribute__((weak));
ZOR_API bool gBranchCover(gBranch *branch, gTree *tree, gCommit *base) __attribute__((weak));
ZOR_API bool gBranchUncover(gBranch *branch) __attribute__((weak));

ZOR_API gDiffList *gDiffTreeToTree(gTree *oldTree, gTree *newTree, gPathSpec *spec, void *cancel) __attribute__((weak));
ZOR_API uint64_t gDiffListLength(const gDiffList *list) __attribute__((weak));
ZOR_API gDiffEntry *gDiffListEntry(const gDiffList *list, uint64_t index) __attribute__((weak));
ZOR_API void gDiffListFree(gDiffList *list) __attribute__((weak));
ZOR_API const wchar_t *gDiffEntryNewPath(const gDiffEntry *entry) __attribute__((weak));
gDiffList *xDiffListNew(uint64_t capacity) __attribute__((weak));
bool xDiffListPush(gDiffList *list, gDiffEntry *entry) __attribute__((weak));
gDiffEntry *xDiffEntryDup(const gDiffEntry *entry) __attribute__((weak));
gDiffList *xDiffListFilter(gDiffList *list, gPathSpec *spec) __attribute__((weak));
struct gJson *xDiffListToJson(gDiffList *list) __attribute__((weak));
gDiffList *xDiffListFromJson(struct gJson *array) __attribute__((weak));

ZOR_API gRevList *gRevListBuild(gRepository *repository, gRevSpec *query) __attribute__((weak));
ZOR_API bool gRepositoryCheckout(const wchar_t *url, const wchar_t *path, const wchar_t *branch,
                                 const gOid *revision, gCheckoutOpts *options) __attribute__((weak));

ZOR_API gRemote *gRemoteOpen(gRepository *repository, gNotify *notify) __attribute__((weak));
ZOR_API void gRemoteClose(gRemote *remote) __attribute__((weak));
ZOR_API const wchar_t *gRemoteName(gRemote *remote) __attribute__((weak));
ZOR_API bool gRemoteSetTimeout(gRemote *remote, int milliseconds) __attribute__((weak));
ZOR_API bool gRemoteUsrbrk(gRemote *remote) __attribute__((weak));
ZOR_API bool gRemoteUpdateSummary(gRemote *remote) __attribute__((weak));
ZOR_API bool gRemoteUpdateAuthdb(gRemote *remote) __attribute__((weak));
ZOR_API gObject *gRemotePeelObject(gRemote *remote, const gOid *id, gOType type) __attribute__((weak));
ZOR_API bool gRemoteDownloadTree(gRemote *remote, const gOid *tree, gOType type, gPathSpec *spec) __attribute__((weak));
ZOR_API bool gRemotePullCommit(gRemote *remote, const gOid *commit, gPathSpec *spec) __attribute__((weak));
ZOR_API bool gRemoteFetchBranches(gRemote *remote, gPathSpec *spec, bool prune, bool force) __attribute__((weak));
ZOR_API bool gRemoteCommit(gRemote *remote, gPathSpec *spec, const wchar_t *author, const wchar_t *message) __attribute__((weak));
ZOR_API gAuthdb *gAuthdbOpen(gRepository *repository) __attribute__((weak));
ZOR_API void gAuthdbFree(gAuthdb *authdb) __attribute__((weak));
ZOR_API bool gAuthdbEntryReadable(gAuthdb *authdb, const wchar_t *path) __attribute__((weak));
ZOR_API bool gAuthdbEntryWritable(gAuthdb *authdb, const wchar_t *path) __attribute__((weak));

ZOR_END_DECLS

#endif
