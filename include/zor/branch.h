/* Branches: local branches under "refs/heads/" and remote-tracking branches
 * under "refs/remotes/", their names, commits, tracking configuration and
 * JSON form; covering a working branch with an anonymous commit, locking a
 * branch's reference file, and sharing branches through the server. */
#ifndef ZOR_BRANCH_H
#define ZOR_BRANCH_H

#include "zor/commit.h"
#include "zor/notify.h"
#include "zor/pathspec.h"
#include "zor/reference.h"

ZOR_BEGIN_DECLS

struct git_reference;
struct gJson;
typedef struct gBranch gBranch;

ZOR_API gBranch *gBranchNew(gReference *reference);
ZOR_API gBranch *gBranchBygit(struct git_reference *git, gRepository *repository);
ZOR_API gBranch *gBranchDup(gBranch *branch);
/* A held lock is released and the reference file keeps its content. */
ZOR_API void gBranchFree(gBranch *branch);
ZOR_API bool gBranchNameIsValid(const wchar_t *name);
ZOR_API gBranch *gBranchCreate(gRepository *repository, const wchar_t *name, gCommit *commit, bool force);
/* At a new origin commit. */
ZOR_API gBranch *gBranchInit(gRepository *repository, const wchar_t *name, bool force);
ZOR_API bool gBranchDelete(gRepository *repository, const wchar_t *name);
/* "HEAD" in any case names the current branch. */
ZOR_API gBranch *gBranchLookup(gRepository *repository, const wchar_t *name);
ZOR_API bool gBranchExists(gRepository *repository, const wchar_t *name);
ZOR_API gBranch *gBranchHead(gRepository *repository);
ZOR_API bool gBranchHeadUnborn(gRepository *repository);
ZOR_API bool gBranchSetHead(gRepository *repository, const wchar_t *name);

/* Texts belong to the handle or to the message table. */
ZOR_API gRepository *gBranchOwner(gBranch *branch);
ZOR_API const wchar_t *gBranchName(gBranch *branch);
ZOR_API const wchar_t *gBranchDisplayName(gBranch *branch);
ZOR_API const wchar_t *gBranchXlateName(const wchar_t *name, bool toDisplay);
ZOR_API const wchar_t *gBranchRefname(gBranch *branch);
ZOR_API gReference *gBranchReference(gBranch *branch);
ZOR_API bool gBranchIsLocal(gBranch *branch);
ZOR_API bool gBranchIsRemote(gBranch *branch);
ZOR_API bool gBranchIsHead(gBranch *branch);
ZOR_API bool gBranchIsMaster(gBranch *branch);

/* The target is read afresh on every call. */
ZOR_API gCommit *gBranchCommit(gBranch *branch);
ZOR_API const gOid *gBranchCommitId(gBranch *branch);
ZOR_API gTree *gBranchTree(gBranch *branch);
ZOR_API const gOid *gBranchTreeId(gBranch *branch);
ZOR_API bool gBranchSetCommit(gBranch *branch, gCommit *commit);
ZOR_API bool gBranchIsUnborn(gBranch *branch);

/* Destinations hold 1024 characters. */
ZOR_API bool gBranchSetTracking(gRepository *repository, const wchar_t *name, const wchar_t *remote);
ZOR_API bool gBranchUnsetTracking(gRepository *repository, const wchar_t *name);
ZOR_API gBranch *gUpstreamLookup(gRepository *repository, const wchar_t *remote, const wchar_t *name);
ZOR_API bool gUpstreamExists(gRepository *repository, const wchar_t *remote, const wchar_t *name);
ZOR_API bool gUpstreamDelete(gRepository *repository, const wchar_t *remote, const wchar_t *name);
ZOR_API bool gUpstreamPrune(gRepository *repository, const wchar_t *remote, gPathSpec *spec);
ZOR_API gBranch *gBranchUpstream(gBranch *branch);
ZOR_API bool gBranchUpstreamRefname(wchar_t *destination, gRepository *repository, const wchar_t *name);
ZOR_API bool gBranchUpstreamRemote(wchar_t *destination, gRepository *repository, const wchar_t *name);
ZOR_API bool gBranchUpstreamName(wchar_t *destination, gRepository *repository, const wchar_t *name);
ZOR_API bool gBranchHasUpstream(gRepository *repository, const wchar_t *name);
ZOR_API bool gBranchSetUpstream(gBranch *branch, const wchar_t *remote, const wchar_t *name);
ZOR_API bool gBranchUnsetUpstream(gBranch *branch);
/* The remote of a local branch's upstream. */
ZOR_API bool gBranchRemoteName(wchar_t *destination, gRepository *repository, const wchar_t *name);

ZOR_API struct gJson *gBranchJsonOut(gBranch *branch);
/* With a remote name the reference is that remote's tracking branch. */
ZOR_API bool gBranchJsonIn(gRepository *repository, const wchar_t *remote, struct gJson *json, bool force);

/* The author of every cover commit. */
ZOR_API const wchar_t *gSignatureAnonymous(void);
ZOR_API gCommit *gBranchCoveredTarget(gBranch *branch);
/* Without a base the new commit sits on the covered target. */
ZOR_API bool gBranchCover(gBranch *branch, gTree *tree, gCommit *base);
ZOR_API bool gBranchUncover(gBranch *branch);
ZOR_API bool gBranchLock(gBranch *branch);
/* keep false restores the reference file's content at locking time. */
ZOR_API bool gBranchUnlock(gBranch *branch, bool keep);
ZOR_API bool gBranchFetch(gRepository *repository, const wchar_t *name, bool force, gNotify *notify);
ZOR_API bool gBranchPull(gRepository *repository, const wchar_t *name, gPathSpec *spec, bool force,
                         gNotify *notify);
ZOR_API bool gBranchShare(gRepository *repository, const wchar_t *name, bool singleCommit, bool force,
                          gNotify *notify);
ZOR_API bool gBranchUnshare(gRepository *repository, const wchar_t *name, gNotify *notify);

ZOR_END_DECLS

#endif
