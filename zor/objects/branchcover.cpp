// Covering a working branch with an anonymous commit that holds its working
// state, and locking a branch's reference file.
#include "objects/branch.h"

#include <git2.h>

#include <cstring>

#include "common/failure.h"
#include "zor/error.h"
#include "zor/log.h"
#include "zor/strings.h"
#include "zor/tree.h"

namespace {

// Puts an anonymous commit over a branch's real tip, takes it off again, and locks the branch's
// reference file. A cover holds the given tree and has the real commit, if there is one, as its
// parent, so uncovering means walking back past the covers and setting the branch to what is found
// there. The two constants must spell the same text, since the wide one signs a cover and the
// narrow one recognises it.
const wchar_t kAnonymous[] = L"{1DE47896-6D41-47CB-B7E1-2AE2CB78BB79}";
const char kAnonymousName[] = "{1DE47896-6D41-47CB-B7E1-2AE2CB78BB79}";

} // namespace

bool xCommitIsCover(gCommit *commit)
{
    const git_signature *author = commit ? git_commit_author((const git_commit *)commit->git) : nullptr;
    return author && author->name && strcmp(author->name, kAnonymousName) == 0;
}

const wchar_t *gSignatureAnonymous(void)
{
    return kAnonymous;
}

gCommit *gBranchCoveredTarget(gBranch *branch)
{
    if (!branch) {
        X_INVALID_ARGS(kBranchSource);
        return nullptr;
    }
    gCommit *commit = gBranchCommit(branch);
    // With covers C2 and C1 over a real commit R, the walk frees C2, then C1, and hands R to the
    // caller to free. A tip that is no cover comes back as it is.
    while (commit && xCommitIsCover(commit)) {
        // A cover without a parent hides no commit. The not-found class raised here is what lets
        // gBranchCover go on and make another parentless cover.
        if (gCommitParentCount(commit) == 0) {
            gCommitFree(commit);
            gRaiseNotFound(nullptr);
            return nullptr;
        }
        gCommit *parent = gCommitParent(commit);
        gCommitFree(commit);
        commit = parent;
    }
    return commit;
}

bool gBranchCover(gBranch *branch, gTree *tree, gCommit *base)
{
    if (!branch || !tree) {
        X_INVALID_ARGS(kBranchSource);
        return false;
    }
    gCommit *covered = base ? nullptr : gBranchCoveredTarget(branch);
    // Only a branch without a real commit covers from no parent; a target
    // that could not be read fails the cover.
    bool parentKnown = base || covered || gErrorClass() == gErrNotFound;
    // Without a base the parent is the commit under the existing covers, so covering twice
    // replaces the first cover instead of stacking on it.
    gCommit *cover = parentKnown ? gCommitCreateEx(gTreeOwner(tree), nullptr, kAnonymous, L"", nullptr, tree,
                                                   base ? base : covered)
                                 : nullptr;
    bool moved = false;
    if (!cover)
        X_LOG_FAILURE(kBranchSource);
    else if (!(moved = gBranchSetCommit(branch, cover)))
        X_LOG_FAILURE(kBranchSource);
    gCommitFree(covered);
    gCommitFree(cover);
    return moved;
}

bool gBranchUncover(gBranch *branch)
{
    if (!branch) {
        X_INVALID_ARGS(kBranchSource);
        return false;
    }
    gCommit *covered = gBranchCoveredTarget(branch);
    if (!covered) {
        gRaiseAssertionFailed(nullptr);
        X_LOG_FAILURE(kBranchSource);
        return false;
    }
    bool moved = gBranchSetCommit(branch, covered);
    gCommitFree(covered);
    return moved;
}

bool gBranchLock(gBranch *branch)
{
    if (!branch) {
        X_INVALID_ARGS(kBranchSource);
        return false;
    }
    // One handle holds one lock at a time; a second request is refused at once, with a debug entry
    // rather than a logged failure.
    if (branch->lock) {
        gRaiseLocked(nullptr);
        gLogReport(kBranchSource, __LINE__, gLogDebug, gLogZor, L"%s", gErrorDetail());
        return false;
    }
    gTransaction *transaction = gTransactionNew(gBranchOwner(branch));
    if (!transaction) {
        X_LOG_FAILURE(kBranchSource);
        return false;
    }
    if (!gTransactionLockReference(transaction, gBranchRefname(branch))) {
        gTransactionFree(transaction);
        return false;
    }
    branch->lock = transaction;
    return true;
}

bool gBranchUnlock(gBranch *branch, bool keep)
{
    if (!branch) {
        X_INVALID_ARGS(kBranchSource);
        return false;
    }
    // Nothing is raised here: the cleanup in gBranchShare also unlocks handles it may not have
    // locked.
    if (!branch->lock)
        return false;
    // On failure the transaction stays in the handle, which still counts as locked, so the call
    // can be repeated.
    if (!gTransactionUnlockReference(branch->lock, gBranchRefname(branch), keep ? 1 : 0)) {
        X_LOG_FAILURE(kBranchSource);
        return false;
    }
    gTransactionFree(branch->lock);
    branch->lock = nullptr;
    return true;
}
