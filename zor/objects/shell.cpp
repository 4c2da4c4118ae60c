// The working-copy shell: each entry point runs one operation, with the
// index held under its lock from start to end when the operation needs it.
#include "zor/shell.h"

#include <string>

#include "common/failure.h"
#include "objects/workdir.h"
#include "trans/chain.h"
#include "zor/error.h"
#include "zor/index.h"
#include "zor/reference.h"
#include "zor/switch.h"
#include "zor/transaction.h"

namespace {

// Gives each working-copy operation a plain entry point that checks its required arguments and
// passes the work on to the index, status, conflict, repository or remote functions. Simple index
// edits share withIndex, which opens the index, runs the edit and writes the result back. A commit
// goes through the remote when one is opened, and otherwise through commitLocally, which guards
// the index and the moved reference with one transaction. Paths are checked to lie inside the
// working copy before an edit or a commit opens the index.
const wchar_t kSource[] = L"objects/shell";

// Runs the operation on the locked index and writes the index when the
// operation succeeded.
template <typename Operation>
bool withIndex(gRepository *shell, bool writeAfterFailure, Operation operation)
{
    gIndex *index = gIndexHead(shell, true);
    if (!index)
        return false;
    bool done = operation(index);
    // gIndexWrite stands first in the && so that it runs even after a failed operation. With done
    // false and writeAfterFailure true the index is written, yet the result stays false.
    if (done || writeAfterFailure)
        done = gIndexWrite(index) && done;
    gIndexFree(index);
    return done;
}

// The reference a commit on HEAD moves: the branch HEAD names, or HEAD
// itself when it names a commit.
std::wstring movedReference(gRepository *shell)
{
    gReference *head = gReferenceLookup(shell, L"HEAD");
    const wchar_t *branch = head && gReferenceIsSymbolic(head) ? gReferenceSymbolic(head) : nullptr;
    // The name is copied into a string before head is freed, so the result does not hang on the
    // reference's memory. When HEAD cannot be looked up, the name is "HEAD" as well.
    std::wstring name = branch ? branch : L"HEAD";
    gReferenceFree(head);
    return name;
}

// A commit moves the branch and rewrites the index: both are locked in one
// transaction, so that a failure at any step puts both back as they were.
bool commitLocally(gRepository *shell, gPathSpec *spec, const wchar_t *author, const wchar_t *message)
{
    gTransaction *transaction = gTransactionNew(shell);
    // The && keeps the order: the index is locked first, and movedReference reads HEAD only once
    // that lock is held. A failure at either step leaves locked false, and the steps below then
    // fall through to the rollback.
    bool locked = transaction && gTransactionLockIndex(transaction) &&
                  gTransactionLockReference(transaction, movedReference(shell).c_str());
    // Passes false where withIndex passes true, because the transaction already holds the lock on
    // the index.
    gIndex *index = locked ? gIndexHead(shell, false) : nullptr;
    // The index is read again under the lock, so that the commit starts from what is on disk now
    // and not from an earlier state.
    gCommit *commit = index && gIndexRead(index, true) ? gIndexCommit(index, spec, L"HEAD", author, message) : nullptr;
    if (!commit && transaction) {
        // The variable is not read again; it works by its lifetime, which spans the rollback and
        // the re-read, so it must stay first in this block.
        xKeptError kept;
        gTransactionRollback(transaction);
        // Must come after the rollback: it loads the index file as the rollback left it, in place
        // of whatever the failed commit did in memory.
        if (index)
            gIndexRead(index, true);
    }
    gCommitFree(commit);
    gIndexFree(index);
    // After a successful commit no rollback has run, and this call is what ends the transaction.
    // It comes last, once the index opened under its lock has been freed.
    gTransactionFree(transaction);
    return commit != nullptr;
}

} // namespace

gRepository *gShellOpen(const wchar_t *path)
{
    if (!path) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return gRepositoryOpen(path);
}

void gShellFree(gRepository *shell)
{
    gRepositoryFree(shell);
}

const wchar_t *gShellPath(gRepository *shell)
{
    if (!shell) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return gRepositoryWorkdir(shell);
}

bool gShellAdd(gRepository *shell, gPathSpec *spec)
{
    if (!shell || !spec) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    if (!xWorkdirSpecInside(shell, spec))
        return false;
    // With false, a failed add leaves the index file as it was.
    return withIndex(shell, false, [spec](gIndex *index) { return gIndexAdd(index, spec); });
}

bool gShellRm(gRepository *shell, gPathSpec *spec)
{
    if (!shell || !spec) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    if (!xWorkdirSpecInside(shell, spec))
        return false;
    // Passes true, unlike the other edits: entries dropped before a removal failed are still
    // written, while the caller gets false.
    return withIndex(shell, true, [spec](gIndex *index) { return gIndexRemove(index, spec); });
}

bool gShellMv(gRepository *shell, const wchar_t *oldPath, const wchar_t *newPath)
{
    if (!shell || !oldPath || !newPath) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    // Both ends of the move are checked before the index is opened, so a path outside the working
    // copy costs no lock.
    if (!xWorkdirPathInside(shell, oldPath) || !xWorkdirPathInside(shell, newPath))
        return false;
    return withIndex(shell, false,
                     [oldPath, newPath](gIndex *index) { return gIndexRename(index, oldPath, newPath); });
}

bool gShellRefresh(gRepository *shell, gPathSpec *spec)
{
    if (!shell || !spec) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    if (!xWorkdirSpecInside(shell, spec))
        return false;
    return withIndex(shell, false, [spec](gIndex *index) { return gIndexRefresh(index, spec); });
}

bool gShellRevertChanges(gRepository *shell, gPathSpec *spec)
{
    if (!shell || !spec) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    if (!xWorkdirSpecInside(shell, spec))
        return false;
    return withIndex(shell, false, [spec](gIndex *index) { return gIndexRevert(index, spec); });
}

gStatusList *gShellStatus(gRepository *shell, gPathSpec *spec)
{
    if (!shell) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    gIndex *index = gIndexHead(shell, true);
    // A null spec is accepted here and stands for no patterns. The list copies its paths and ids
    // from libgit2, so it can outlive the index freed below.
    gStatusList *list = index ? gStatusListBuild(index, spec) : nullptr;
    gIndexFree(index);
    return list;
}

gConflictAnalysis *gShellConflict(gRepository *shell, gPathSpec *spec)
{
    if (!shell || !spec) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    gIndex *index = gIndexHead(shell, true);
    gConflictAnalysis *analysis = index ? gConflictAnalyze(index, spec) : nullptr;
    gIndexFree(index);
    return analysis;
}

bool gShellResolve(gRepository *shell, gConflictAnalysis *analysis)
{
    if (!shell || !analysis) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    gIndex *index = gIndexHead(shell, true);
    bool resolved = index && gConflictResolve(index, analysis);
    gIndexFree(index);
    return resolved;
}

bool gShellCommit(gRepository *shell, gPathSpec *spec, const wchar_t *author, const wchar_t *message)
{
    if (!shell || !author || !message) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    if (!xWorkdirSpecInside(shell, spec))
        return false;
    gRemote *remote = nullptr;
    if (xChainOpenRemote(shell, gPathSpecNotify(spec), &remote) && remote) {
        // Once a remote is open its answer is final: a failed gRemoteCommit is returned as false
        // and is not tried again through commitLocally. The remote is closed on both outcomes.
        bool committed = gRemoteCommit(remote, spec, author, message);
        gRemoteClose(remote);
        return committed;
    }
    return commitLocally(shell, spec, author, message);
}

gRevList *gShellLog(gRepository *shell, gRevSpec *query)
{
    if (!shell) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return gRevListBuild(shell, query);
}

bool gShellCheckout(const wchar_t *url, const wchar_t *path, const wchar_t *branch, const gOid *revision,
                    gCheckoutOpts *options)
{
    // Only the address and the target path are required; branch, revision and options are handed
    // on as they come, null included.
    if (!url || !path) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    return gRepositoryCheckout(url, path, branch, revision, options);
}

bool gShellUpdate(gRepository *shell, const gOid *revision, gCheckoutOpts *options)
{
    if (!shell) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    return gRepositoryUpdate(shell, revision, options);
}

bool gShellRevertToRevision(gRepository *shell, const gOid *revision, gCheckoutOpts *options)
{
    if (!shell) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    return gRepositoryRevert(shell, revision, options);
}

gDiffList *gShellListUpdates(gRepository *shell, gPathSpec *spec, int refresh)
{
    if (!shell) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return gRepositoryListUpdates(shell, spec, refresh);
}
