// Updating the current branch to its upstream: the upstream's commit is
// merged into the working copy and the branch is covered on top of it.
#include "trans/update.h"

#include <string>

#include "common/failure.h"
#include "objects/message.h"
#include "objects/treecheckout.h"
#include "zor/commit.h"
#include "zor/error.h"
#include "zor/reference.h"
#include "zor/tree.h"

// Brings the current branch up to its upstream inside one transaction. gRepositoryUpdate fills an
// xUpdate that the steps share: preparing takes the locks, then the summary, the authdb and the
// content come from the remote, the upstream's commit is checked out and the head is covered. A
// step that fails returns false, which stops the chain there. A failed update restores the working
// files from the journal, then rolls back the transaction, and the context is freed either way.
const wchar_t kUpdateSource[] = L"trans/update";

namespace {

// The comma makes the whole expression false, so a failure can be returned directly or stand on
// the right of ||.
#define FAIL(...) (X_CHAIN_FAIL(kUpdateSource, __VA_ARGS__), false)

// Sends the current error to the notifier, so the error must be raised before this is called; the
// false result lets a caller return it at once.
bool reportFailure(xUpdate &update)
{
    gNotifyError(update.notify, L"%s", gErrorDetail());
    return false;
}

bool lockReference(xUpdate &update, gBranch *branch)
{
    std::wstring name;
    // The right side of || runs only after a failed lock, so the message is built from what the
    // call left in name.
    return xChainLockBranch(update.transaction, branch, name) || FAIL(L"odb.eUnableToLockBranch_s", name.c_str());
}

bool openRemote(xUpdate &update)
{
    if (!gRepositoryHasRemote(update.repository)) {
        gRaiseNotFound(L"%s", xMessageText(L"odb.eNoRemoteSpecified"));
        X_LOG_FAILURE(kUpdateSource);
        return FAIL(L"zor.eOperationNotSupported");
    }
    // Success does not promise a remote: update.remote may still be null, which needRemote checks
    // before a step uses it.
    return xChainOpenRemote(update.repository, update.notify, &update.remote);
}

// The remote's own calls, which need the remote family.
bool needRemote(xUpdate &update)
{
    if (update.remote)
        return true;
    gRaiseError(gErrNotSupported, 0, nullptr, nullptr);
    return FAIL(L"zor.eOperationNotSupported");
}

// The remote call is made in the argument, so it has ended before its break flag is read. The flag
// later lets gRepositoryUpdate tell a cancel from a failure.
bool remoteStep(xUpdate &update, bool done)
{
    if (!done)
        update.userBreak = gRemoteUsrbrk(update.remote);
    return done;
}

bool cover(xUpdate &update)
{
    // Either lookup can give null; the && chain then skips the cover, and both results are freed
    // before the outcome is returned.
    gTree *merged = gBranchTree(update.head);
    gCommit *commit = gBranchCommit(update.upstream);
    bool covered = merged && commit && gBranchCover(update.head, merged, commit);
    gTreeFree(merged);
    gCommitFree(commit);
    return covered || FAIL(L"odb.eFailedToUpdateBranch_s", gBranchDisplayName(update.head));
}

} // namespace

// When this returns false the failure has already been sent to the notifier, and whatever was
// opened so far stays in update for xUpdateFree.
bool xUpdatePrepare(xUpdate &update, const gCheckoutOpts *options)
{
    // A copy is taken because a flag is set on it below; the caller's options stay as they were.
    // Null options give a fresh set.
    update.options = options ? gCheckoutOptsDup(options) : gCheckoutOptsNew();
    if (!openRemote(update))
        return reportFailure(update);
    if (!update.options) {
        FAIL(L"odb.eUnableToResolvePathspec");
        return reportFailure(update);
    }
    gCheckoutOptsSetOn(update.options, gCheckoutLocked);
    if (!(update.head = gBranchHead(update.repository))) {
        FAIL(L"odb.eUnableToOpenHeadRef");
        return reportFailure(update);
    }
    // The upstream is looked up through the head, so the head must be open first. A branch without
    // an upstream cannot be updated.
    if (!(update.upstream = gBranchUpstream(update.head))) {
        FAIL(L"odb.eCannotUpdatePrivateBranch_s", gBranchName(update.head));
        return reportFailure(update);
    }
    if (!(update.transaction = gTransactionNew(update.repository))) {
        FAIL(L"odb.eUnableToCreateTransation");
        return reportFailure(update);
    }
    // The fetch prunes the settings of branches the server dropped, the
    // updated one's among them; a failed update puts them back along with
    // the references.
    if (!gTransactionLockIndex(update.transaction) || !gTransactionLockConfig(update.transaction)) {
        FAIL(L"odb.eUnableToLockWorkingCopy");
        return reportFailure(update);
    }
    // With the index and config locked above, these two complete the set that a rollback puts
    // back, so they must be held before the fetch moves anything.
    if (!lockReference(update, update.head) || !lockReference(update, update.upstream))
        return reportFailure(update);
    return true;
}

bool xUpdateSummary(xUpdate &update)
{
    return needRemote(update) && remoteStep(update, gRemoteUpdateSummary(update.remote));
}

bool xUpdateFetch(xUpdate &update, gOType type)
{
    // Nothing is owned yet, so the returns down to the reference lookup need no cleanup.
    if (!needRemote(update))
        return false;
    gNotifyAction(update.notify, xMessageText(L"action.sFetchingContent"), L"%s",
                  xMessageText(L"action.sPleaseWait"));
    if (!remoteStep(update, gRemoteFetchBranches(update.remote, nullptr, true, true)))
        return false;
    // Opened after the branches are fetched, so that it resolves to the upstream's refreshed
    // position.
    gReference *reference = gBranchReference(update.upstream);
    if (!reference)
        return FAIL(L"odb.eFailedToResolveCommit_s", gBranchName(update.upstream));
    std::wstring name = gReferenceName(reference);
    // A target given by the caller wins over the reference; without one the update goes to where
    // the upstream now points.
    const gOid *wanted = update.target ? update.target : gReferenceResolveTarget(reference);
    bool fetched = wanted != nullptr;
    if (!fetched)
        FAIL(L"odb.eFailedToResolveRef_s", name.c_str());
    gObject *commit = fetched ? gRemotePeelObject(update.remote, wanted, gOTypeCommit) : nullptr;
    if (fetched && !commit) {
        // Passing false only collects the break flag. A user's break adds no message here, since
        // gRepositoryUpdate raises the cancel itself.
        fetched = remoteStep(update, false);
        if (!update.userBreak)
            FAIL(L"odb.eFailedToResolveCommit_s", name.c_str());
    }
    // The tracking reference moves once the objects it names are stored:
    // its log entry must never name what a killed update did not fetch.
    if (fetched)
        fetched = remoteStep(update, gRemoteDownloadTree(update.remote, gCommitTreeId(commit), type,
                                                         gCheckoutOptsPaths(update.options)));
    // Needed only for an explicit target: otherwise the wanted id came from this very reference
    // and it already points there.
    if (fetched && update.target && !gReferenceSetTarget(reference, update.target))
        fetched = FAIL(L"odb.eFailedToResolveCommit_s", name.c_str());
    gCommitFree(commit);
    gReferenceFree(reference);
    return fetched;
}

// Freeing the transaction releases its locks without undoing anything, so a rollback has to come
// before this call. Members can be null when preparing stopped early.
void xUpdateFree(xUpdate &update)
{
    gTransactionFree(update.transaction);
    gCheckoutOptsFree(update.options);
    gBranchFree(update.head);
    gBranchFree(update.upstream);
    xChainCloseRemote(update.remote);
}

bool gRepositoryUpdate(gRepository *repository, const gOid *target, gCheckoutOpts *options)
{
    if (!repository) {
        X_INVALID_ARGS(kUpdateSource);
        return false;
    }
    xUpdate update;
    CheckoutJournal journal(repository);
    update.repository = repository;
    update.target = target;
    update.notify = gCheckoutOptsNotify(options);
    gNotifyStart(update.notify, xMessageText(L"action.sCommand"), xMessageText(L"action.sUpdate_s"),
                 xChainShortRevision(target));
    // Kept apart from updated because xUpdatePrepare reports its own errors. If a lock fails,
    // prepared is false and the error is not sent a second time below.
    bool prepared = xUpdatePrepare(update, options);
    bool updated = prepared && xUpdateSummary(update) &&
                   remoteStep(update, gRemoteUpdateAuthdb(update.remote)) && xUpdateFetch(update, -2) &&
                   xTreeCheckoutJournaled(repository, gBranchCommitId(update.upstream), update.options, journal) &&
                   cover(update);
    // Turns the remote's break into a cancel error, which the checks below use to skip the error
    // notice and end with a cancel instead of an abort.
    if (!updated && update.userBreak)
        gRaiseCanceled(nullptr);
    if (!updated && prepared && gErrorClass() != gErrCanceled)
        gNotifyError(update.notify, L"%s", gErrorDetail());
    if (updated)
        gNotifyDone(update.notify, L"%s", xMessageText(L"action.sDone"));
    else if (gErrorClass() == gErrCanceled)
        gNotifyCancel(update.notify, L"%s", xMessageText(L"action.sCanceled"));
    else
        gNotifyAbort(update.notify, L"%s", xMessageText(L"action.sAborted"));
    if (!updated) {
        // The working files go back while the index is still locked; only then does the
        // transaction restore the guarded files. The transaction is null if preparing failed
        // before creating it.
        journal.restore();
        if (update.transaction)
            gTransactionRollback(update.transaction);
    }
    xUpdateFree(update);
    return updated;
}
