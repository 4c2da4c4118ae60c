// Sharing, unsharing, fetching and pulling branches through the
// repository's server.
#include "common/failure.h"
#include "objects/message.h"
#include "zor/remote.h"
#include "objects/branch.h"
#include "zor/authdb.h"
#include "zor/branchlist.h"
#include "zor/error.h"
#include "zor/path.h"
#include "zor/strings.h"

namespace {

// Carries out the four branch operations that go through the remote: fetch, pull, share and
// unshare. Each public function checks its arguments, opens the remote, runs the work, reports the
// outcome to the notifier and closes the remote. For sharing and unsharing the work sits in a
// helper that may return at any step; what it has gathered so far lives in a state struct, from
// which the public function cleans up. Branches are locked before references are changed.
void logged(uint64_t line)
{
    xLogFailure(kBranchSource, line);
}

// The repository's remote; without one, the not-found class with the text
// of a missing remote, as the remote layer reports it.
gRemote *openRemote(gRepository *repository, gNotify *notify)
{
    if (!gRepositoryHasRemote(repository)) {
        gRaiseNotFound(L"%s", xMessageFormat(L"odb.eNoRemoteSpecified"));
        return nullptr;
    }
    return gRemoteOpen(repository, notify);
}

// Keeps the class of the error raised while opening and puts a general message over it, then tells
// the notifier, so callers need only return.
gRemote *openRemoteOrReport(gRepository *repository, gNotify *notify, uint64_t line)
{
    gRemote *remote = openRemote(repository, notify);
    if (!remote) {
        logged(line);
        gSetErrorMsg(L"%s", xMessageFormat(L"zor.eOperationNotSupported"));
        gNotifyError(notify, L"%s", gErrorDetail());
    }
    return remote;
}

// Sharing and unsharing refuse without a remote with the message itself.
gRemote *openRemoteForSharing(gRepository *repository, gNotify *notify, uint64_t line)
{
    gRemote *remote = openRemote(repository, notify);
    if (!remote) {
        // Raises a new error in place of the one from opening, with both texts in its message,
        // since the notifier is given the message alone.
        gRaiseInvalidArgs(L"%s: %s", xMessageFormat(L"zor.eOperationNotSupported"),
                          xMessageFormat(L"odb.eNoRemoteSpecified"));
        logged(line);
        gNotifyError(notify, L"%s", gErrorMsg());
    }
    return remote;
}

// The action is a message key and the name is put into a message too, so neither reaches the
// notifier as raw text.
void reportAction(gNotify *notify, const wchar_t *action, const wchar_t *name)
{
    gNotifyAction(notify, xMessageFormat(action), L"%s", xMessageFormat(L"odb.sBranch_s", name));
}

bool mayProcessRefs(gRemote *remote)
{
    gAuthdb *rights = gRemoteAuthdb(remote);
    // If the rights cannot be had from the remote, that counts as a refusal.
    return rights && gAuthAllowProcessRef(rights);
}

// Puts a message over the error already raised and leaves its class alone, so it fits only after a
// call that failed. Where no error exists yet, refuse raises one.
bool failWith(const wchar_t *key, const wchar_t *name, uint64_t line)
{
    gSetErrorMsg(L"%s", xMessageFormat(key, name));
    logged(line);
    return false;
}

// Everything starts out empty so that gBranchShare can clean up after a return from any step. The
// handles are owned; undo says that the new tracking reference and configuration must be taken
// back, and remoteRef names that reference.
struct ShareState {
    gBranch *local = nullptr;
    gBranch *upstream = nullptr;
    bool undo = false;
    wchar_t remoteRef[G_PATH_MAX] = {};
};

bool share(gRepository *repository, gRemote *remote, gPathSpec **spec, ShareState &state, const wchar_t *name,
           bool singleCommit, bool force)
{
    if (!mayProcessRefs(remote)) {
        gRaisePermissionDenied(L"%s", xMessageFormat(L"odb.eFailedToShareBranch_s", name));
        gSetErrorReason(L"%s", xMessageFormat(L"srv.eUnauthorisedAction"));
        return false;
    }
    // The pattern goes straight to the caller's variable, which frees it whichever way this
    // function ends.
    if (!(*spec = gPathSpecNew(name, gPathSpecExactPath)))
        return failWith(L"eFailedToShareBranch_s", name, __LINE__);
    if (!gBranchExists(repository, name)) {
        gRaiseNotFound(L"%s", xMessageFormat(L"odb.eBranchNotFound_s", name));
        logged(__LINE__);
        return false;
    }
    if (!(state.local = gBranchLookup(repository, name)))
        return failWith(L"odb.eFailedToShareBranch_s", name, __LINE__);
    state.upstream = gBranchUpstream(state.local);
    // A branch that already has an upstream is shared again only with force.
    if (state.upstream && !force) {
        gRaiseAlreadyExists(L"%s", xMessageFormat(L"eBranchAlreadyShared_s", name));
        logged(__LINE__);
        return false;
    }
    // The lock comes before the tip is read, so that the commit recorded below is the one the
    // branch held under the lock.
    if (!gBranchLock(state.local))
        return failWith(L"eUnableToLockBranch_s", name, __LINE__);
    const gOid *tip = gBranchCommitId(state.local);
    // Written before undo can be set, because the rollback deletes the reference by this name.
    // Sharing dev through origin gives refs/remotes/origin/dev.
    gSnprintfW(state.remoteRef, G_PATH_MAX, L"refs/remotes/%s/%s", gRemoteName(remote), name);
    if (state.upstream) {
        if (!gBranchLock(state.upstream))
            return failWith(L"eUnableToLockBranch_s", name, __LINE__);
        // The tracking reference exists already and has to move to the local tip, hence the fixed
        // true. A branch without a tip fails here as well.
        gReference *created = tip ? gReferenceCreate(repository, state.remoteRef, tip, true) : nullptr;
        gReferenceFree(created);
        if (!created)
            return failWith(L"odb.eFailedToShareBranch_s", name, __LINE__);
    } else {
        // Set before the first change, so a failure in any later step takes back what was done.
        state.undo = true;
        gReference *created = tip ? gReferenceCreate(repository, state.remoteRef, tip, force) : nullptr;
        gReferenceFree(created);
        // The reference must be there before the upstream is set, as libgit2 accepts only an
        // existing branch, and the upstream can be looked up only once it is configured. After the
        // free above, created is tested only for null.
        if (!created || !gBranchSetUpstream(state.local, gRemoteName(remote), name) ||
            !(state.upstream = gBranchUpstream(state.local)))
            return failWith(L"odb.eFailedToShareBranch_s", name, __LINE__);
        if (!gBranchLock(state.upstream))
            return failWith(L"eUnableToLockBranch_s", name, __LINE__);
    }
    if (!gRemotePushBranch(remote, name, singleCommit, force) || !gRemoteFetchBranches(remote, *spec, true, true))
        return failWith(L"odb.eFailedToShareBranch_s", name, __LINE__);
    // Cleared only when both the push and the fetch after it have succeeded; until then a first
    // share can still be taken back.
    state.undo = false;
    return true;
}

// Only the list is owned. Both branches belong to an entry in it, so the list must outlive their
// last use.
struct UnshareState {
    gBranchList *list = nullptr;
    gBranch *ours = nullptr;
    gBranch *theirs = nullptr;
};

// Raises an invalid-arguments error of its own, for requests turned down by a rule rather than by
// a failed call.
bool refuse(const wchar_t *key, const wchar_t *name, uint64_t line)
{
    gRaiseInvalidArgs(L"%s", xMessageFormat(key, name));
    logged(line);
    return false;
}

bool unshare(gRepository *repository, gRemote *remote, gPathSpec **spec, UnshareState &state, const wchar_t *name)
{
    if (!mayProcessRefs(remote)) {
        gRaisePermissionDenied(L"%s", xMessageFormat(L"odb.eFailedToUnshareBranch_s", name));
        gSetErrorReason(L"%s", xMessageFormat(L"srv.eUnauthorisedAction"));
        return false;
    }
    // The main branch is refused before anything is fetched or locked.
    if (gStrcasesameW(name, L"master"))
        return refuse(L"odb.eCannotUnshareMainBranch_s", name, __LINE__);
    // The list is built with a fetch, so the checks below look at the remote's present branches
    // where it can be reached.
    if (!(*spec = gPathSpecNew(name, gPathSpecExactPath)) ||
        !(state.list = gBranchListPublic(repository, *spec, true)))
        return failWith(L"odb.eFailedToUnshareBranch_s", name, __LINE__);
    gBranchEntry *entry = gBranchListLookup(state.list, name);
    if (!entry)
        return refuse(L"odb.eBranchNotFound_s", name, __LINE__);
    state.ours = gBranchEntryOurs(entry);
    state.theirs = gBranchEntryTheris(entry);
    if (!state.theirs)
        return refuse(L"odb.eCannotUnsharePrivateBranch_s", name, __LINE__);
    // The branch that is checked out may not be unshared, since its reference is moved further
    // down.
    if (state.ours && gBranchIsHead(state.ours))
        return refuse(L"odb.eCannotUnshareCurrentBranch_s", name, __LINE__);
    if (state.ours && !gBranchLock(state.ours)) {
        gRaiseLocked(L"%s", xMessageFormat(L"eUnableToLockBranch_s", name));
        return false;
    }
    if (!gBranchLock(state.theirs))
        return failWith(L"eUnableToLockBranch_s", name, __LINE__);
    // The last shared commit must be read before the tracking reference is deleted; the local
    // branch is set to it afterwards.
    gCommit *last = gBranchCommit(state.theirs);
    bool ok = gReferenceDelete(repository, gBranchRefname(state.theirs));
    if (!ok) {
        failWith(L"odb.eFailedToShareBranch_s", name, __LINE__);
    } else {
        int exists = gRemoteBranchExists(remote, name);
        // A negative answer means the question failed and stops the work. Zero means the branch is
        // already gone from the remote, which counts as success; otherwise it is deleted there.
        ok = exists >= 0 && (exists == 0 || gRemoteDeleteBranch(remote, name));
        if (!ok)
            failWith(L"odb.eFailedToUnhareBranch_s", name, __LINE__);
    }
    // The local branch ends on the last shared commit. It stays where it is if that commit could
    // not be read.
    if (ok && state.ours && last && !gBranchSetCommit(state.ours, last))
        ok = failWith(L"odb.eFailedToShareBranch_s", name, __LINE__);
    if (ok && state.ours && !gBranchUnsetUpstream(state.ours))
        ok = failWith(L"odb.eFailedToShareBranch_s", name, __LINE__);
    gCommitFree(last);
    return ok;
}

bool refuseArguments(const wchar_t *key, const wchar_t *name, gNotify *notify, uint64_t line)
{
    // The name may be null here, being one of the arguments that are refused, so an empty text
    // stands in for it in the message.
    gRaiseInvalidArgs(L"%s", xMessageFormat(key, name ? name : L""));
    logged(line);
    gNotifyError(notify, L"%s", gErrorDetail());
    return false;
}

} // namespace

bool gBranchFetch(gRepository *repository, const wchar_t *name, bool force, gNotify *notify)
{
    if (!repository || !gStrvalidW(name)) {
        X_INVALID_ARGS(kBranchSource);
        return false;
    }
    gPathSpec *spec = gPathSpecNew(name, gPathSpecExactPath);
    if (!spec) {
        logged(__LINE__);
        return false;
    }
    gRemote *remote = openRemoteOrReport(repository, notify, __LINE__);
    bool fetched = remote && gRemoteFetchBranches(remote, spec, true, force);
    // remote is null when opening failed, which openRemoteOrReport has already told the notifier.
    if (remote)
        gRemoteClose(remote);
    gPathSpecFree(spec);
    if (fetched)
        reportAction(notify, L"action.sFetched", name);
    return fetched;
}

bool gBranchPull(gRepository *repository, const wchar_t *name, gPathSpec *spec, bool force, gNotify *notify)
{
    if (!repository || !gStrvalidW(name)) {
        X_INVALID_ARGS(kBranchSource);
        gNotifyError(notify, L"%s", gErrorDetail());
        return false;
    }
    gRemote *remote = openRemoteOrReport(repository, notify, __LINE__);
    if (!remote)
        return false;
    // The pattern belongs to the caller and is not freed here, unlike the one gBranchFetch makes
    // for itself.
    bool pulled = gRemotePullBranch(remote, name, spec, force);
    gRemoteClose(remote);
    if (pulled)
        reportAction(notify, L"action.sFetched", name);
    else
        gNotifyError(notify, L"%s", gErrorDetail());
    return pulled;
}

bool gBranchShare(gRepository *repository, const wchar_t *name, bool singleCommit, bool force, gNotify *notify)
{
    if (!repository || !gStrvalidW(name))
        return refuseArguments(L"eFailedToShareBranch_s", name, notify, __LINE__);
    gRemote *remote = openRemoteForSharing(repository, notify, __LINE__);
    if (!remote)
        return false;
    gPathSpec *spec = nullptr;
    ShareState state;
    bool shared = share(repository, remote, &spec, state, name, singleCommit, force);
    if (shared) {
        reportAction(notify, L"action.sShared", name);
    } else {
        // Locks go first, because a reference file that is still locked would stand in the way of
        // the rollback. A handle that was never locked does no harm, as gBranchUnlock just answers
        // false.
        if (state.local)
            gBranchUnlock(state.local, false);
        if (state.upstream)
            gBranchUnlock(state.upstream, false);
        // Undoes a first share only: the upstream setting goes, then the tracking reference. When
        // a branch is shared again, undo stays false and both remain.
        if (state.undo) {
            if (state.local)
                gBranchUnsetUpstream(state.local);
            gReferenceDelete(repository, state.remoteRef);
        }
        gNotifyError(notify, L"%s", gErrorDetail());
    }
    gBranchFree(state.local);
    gBranchFree(state.upstream);
    gPathSpecFree(spec);
    gRemoteClose(remote);
    return shared;
}

bool gBranchUnshare(gRepository *repository, const wchar_t *name, gNotify *notify)
{
    if (!repository || !gStrvalidW(name))
        return refuseArguments(L"odb.eFailedToUnshareBranch_s", name, notify, __LINE__);
    gRemote *remote = openRemoteForSharing(repository, notify, __LINE__);
    if (!remote)
        return false;
    gPathSpec *spec = nullptr;
    UnshareState state;
    bool unshared = unshare(repository, remote, &spec, state, name);
    if (unshared)
        reportAction(notify, L"action.sUnshared", name);
    else
        gNotifyError(notify, L"%s", gErrorDetail());
    // The outcome is passed on as the keep flag of both unlocks.
    if (state.theirs)
        gBranchUnlock(state.theirs, unshared);
    if (state.ours)
        gBranchUnlock(state.ours, unshared);
    gPathSpecFree(spec);
    // Frees ours and theirs as well, so it must follow the unlocks above.
    gBranchListFree(state.list);
    gRemoteClose(remote);
    return unshared;
}
