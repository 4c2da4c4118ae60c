// Reverting working paths to a revision, by default the newest state of the
// branch, after asking when local changes would be lost. The branch itself
// never moves.
#include <string>

#include "common/failure.h"
#include "objects/message.h"
#include "trans/chain.h"
#include "zor/branch.h"
#include "zor/commit.h"
#include "zor/error.h"
#include "zor/index.h"
#include "zor/reference.h"
#include "zor/strings.h"
#include "zor/switch.h"
#include "zor/transaction.h"
#include "zor/tree.h"

namespace {

// Runs a revert as a chain of steps over one Revert record, where the first step to return false
// ends the chain. The user is asked first, then a branch with an upstream is updated, and only
// after that are the index and the branches locked, the target commit found and its tree checked
// out. What the steps open stays in the record, and gRepositoryRevert frees it all in one place
// whether they succeed or not. The answer to the question travels to the checkout as a flag on the
// options.
const wchar_t kSource[] = L"trans/revert";
// How many files the question names before it cuts the list short.
const size_t kListed = 3;
enum { kForce = 1, kSafe = 2, kCancel = 3 };

// The repository, the revision and the notifier are borrowed from the caller; the pointers from
// options down are released at the end of gRepositoryRevert.
struct Revert {
    gRepository *repository = nullptr;
    const gOid *revision = nullptr;
    gNotify *notify = nullptr;
    gCheckoutOpts *options = nullptr; // owned copy
    gRemote *remote = nullptr;
    gTransaction *transaction = nullptr;
    gBranch *upstream = nullptr;
    gBranch *head = nullptr;
    gCommit *commit = nullptr;
    // Set by the user's answer, so that the end is told as a cancel and not as an abort.
    bool canceled = false;
};

// Returns false so that a step can report and fail in one statement.
bool fail(Revert &r, uint64_t line, const wchar_t *key, const wchar_t *value = nullptr)
{
    xChainFail(kSource, line, key, value);
    gNotifyError(r.notify, L"%s", gErrorDetail());
    return false;
}
// A macro, so that __LINE__ logs the place of the failed step and not that of fail().
#define FAIL(r, ...) fail((r), __LINE__, __VA_ARGS__)

bool prepare(Revert &r, const gCheckoutOpts *given)
{
    // The steps below set flags and path spec bits, so they work on a copy and leave the caller's
    // options as they were.
    r.options = given ? gCheckoutOptsDup(given) : gCheckoutOptsNew();
    if (!r.options)
        return FAIL(r, L"odb.eUnableToResolvePathspec");
    gCheckoutOptsSetOn(r.options, gCheckoutLocked);
    gPathSpec *paths = gCheckoutOptsPaths(r.options);
    gPathSpecSetOn(paths, gPathSpecExcludeRenamed | gPathSpecExcludeTypeChanged | gPathSpecExcludeUnchanged);
    gPathSpecSetOff(paths, gPathSpecMustMatch);
    if (!(r.head = gBranchHead(r.repository)))
        return FAIL(r, L"odb.eFailedToOpenBranch_s", L"HEAD");
    // Not found only means that the branch has no upstream, which is allowed; another error stops
    // the revert.
    if (!(r.upstream = gBranchUpstream(r.head)) && gErrorClass() != gErrNotFound)
        return FAIL(r, L"odb.eFailedToOpenBranch_s", L"HEAD");
    if (!xChainOpenRemote(r.repository, r.notify, &r.remote)) {
        gSetErrorReason(L"%s", xMessageText(L"odb.eFailedToOpenRemote"));
        X_LOG_FAILURE(kSource);
        gNotifyError(r.notify, L"%s", gErrorDetail());
        return false;
    }
    // A branch with an upstream is updated later in the chain, so a missing remote is refused
    // here, before the user is asked anything.
    if (r.upstream && !r.remote) {
        gRaiseNotFound(L"%s", xMessageText(L"odb.eFailedToOpenRemote"));
        X_LOG_FAILURE(kSource);
        gNotifyError(r.notify, L"%s", gErrorDetail());
        return false;
    }
    return true;
}

// The heading gives the full count, but at most kListed paths follow. With 5 changes it names 3
// and adds the dots; with 3 it names them all without dots; with 1 the closing question takes its
// singular form.
std::wstring dialogContent(gStatusList *status)
{
    size_t count = gStatusListLength(status);
    std::wstring content = std::wstring(xMessageFormat(L"dialog.forceRevert.content_d", (int)count)) + L"\n\n";
    for (size_t i = 0; i < count && i < kListed; ++i) {
        gStatusEntry *entry = gStatusListEntry(status, i);
        const wchar_t *key = gStatusEntryStatus(entry) == gStatusUntracked ? L"dialog.forceRevert.unversioned_s"
                                                                            : L"dialog.forceRevert.modified_s";
        content += std::wstring(xMessageFormat(key, gStatusEntryPath(entry))) + L"\n";
    }
    if (count > kListed)
        content += L"...\n";
    content += L"\n";
    content += xMessageText(count == 1 ? L"dialog.forceRevert.confirm_it" : L"dialog.forceRevert.confirm_them");
    return content;
}

// Returns the id of the button pressed, or -1 when no dialog could be made, which confirm() takes
// as a cancel.
int askToForce(Revert &r, gStatusList *status)
{
    gTaskDialog *dialog = gTaskDialogNew();
    if (!dialog)
        return -1;
    gTaskDialogSetId(dialog, L"{2A97D5AD-BC1A-40E8-BB15-B8BEC1AB3D58}");
    gTaskDialogSetIcon(dialog, gTaskIconWarning);
    gTaskDialogSetTitle(dialog, xMessageText(L"dialog.forceRevert.title"));
    gTaskDialogSetInstruction(dialog, xMessageText(L"dialog.forceRevert.instruction"));
    gTaskDialogSetContent(dialog, dialogContent(status).c_str());
    gTaskDialogAddButton(dialog, gTaskButtonNew(kForce, xMessageText(L"buttons.force"), nullptr));
    gTaskDialogAddButton(dialog, gTaskButtonNew(kSafe, xMessageText(L"buttons.safe"), nullptr));
    gTaskDialogAddButton(dialog, gTaskButtonNew(kCancel, xMessageText(L"buttons.cancel"), nullptr));
    int answer = gNotifyShowTaskDialog(r.notify, dialog);
    gTaskDialogFree(dialog);
    return answer;
}

bool confirm(Revert &r)
{
    gIndex *index = gIndexHead(r.repository, true);
    if (!index)
        return FAIL(r, L"odb.eUnableToLockWorkingCopy");
    // The question decides whether local changes go: without the status
    // there is no telling, and nothing may be reverted.
    gStatusList *status = gIndexStatus(index, gCheckoutOptsPaths(r.options));
    if (!status) {
        gIndexFree(index);
        return FAIL(r, L"odb.eFailedToCheckStatus");
    }
    if (gStatusListLength(status) > 0) {
        int answer = askToForce(r, status);
        if (answer == kForce)
            gCheckoutOptsSetOn(r.options, gCheckoutForce);
        else if (answer != kSafe)
            r.canceled = true;
    }
    gStatusListFree(status);
    // The index is let go before the update runs and before lock() asks for it through the
    // transaction.
    gIndexFree(index);
    if (r.canceled)
        gRaiseCanceled(nullptr);
    return !r.canceled;
}

bool lockReference(Revert &r, gBranch *branch)
{
    std::wstring name;
    return xChainLockBranch(r.transaction, branch, name) || FAIL(r, L"odb.eUnableToLockBranch_s", name.c_str());
}

bool lock(Revert &r)
{
    // The transaction is kept in the record at once, so that a lock failing after it is rolled
    // back at the end.
    if (!(r.transaction = gTransactionNew(r.repository)))
        return FAIL(r, L"odb.eUnableToCreateTransation");
    if (!gTransactionLockIndex(r.transaction))
        return FAIL(r, L"odb.eUnableToLockWorkingCopy");
    return lockReference(r, r.head) && (!r.upstream || lockReference(r, r.upstream));
}

bool resolveTarget(Revert &r)
{
    const gOid *id = r.revision;
    // A revision given by the caller wins; without one the upstream's commit is taken, and the
    // local branch's only when there is no upstream.
    if (!id)
        id = r.upstream ? gBranchCommitId(r.upstream) : gBranchCommitId(r.head);
    // A null or zero id means that there is no commit to revert to.
    if (!id || gOidIsZero((gOid *)id))
        return FAIL(r, L"odb.eFailedToResolveTree_s", gOidToShortStr(gOidIdentity()));
    if (r.remote) {
        gNotifyAction(r.notify, xMessageText(L"action.sFetchingContent"), L"%s", xMessageText(L"action.sPleaseWait"));
        // The content is fetched before the commit is looked up locally, since the copy may not
        // hold it yet; the path spec goes along with the request.
        if (!gRemotePullCommit(r.remote, id, gCheckoutOptsPaths(r.options)))
            return FAIL(r, L"net.eFailedToFetchTrees");
    }
    if (!(r.commit = gCommitByid(r.repository, id)))
        return FAIL(r, L"odb.eFailedToResolveCommit_s", gOidToShortStr(id));
    return true;
}

bool checkOut(Revert &r)
{
    // Set only now, because the update earlier in the chain ran with these same options and would
    // have seen the flag. It joins the flags already on, such as the force chosen in confirm().
    gCheckoutOptsSetOn(r.options, gCheckoutIndexOnly);
    return gTreeCheckout(r.repository, gCommitId(r.commit), r.options);
}

} // namespace

// Null options are accepted: prepare() then makes default ones, and the notifier is null.
bool gRepositoryRevert(gRepository *repository, const gOid *revision, gCheckoutOpts *options)
{
    if (!repository)
        return X_INVALID_ARGS(kSource);
    Revert r;
    r.repository = repository;
    r.revision = revision;
    r.notify = gCheckoutOptsNotify(options);
    gNotifyStart(r.notify, xMessageText(L"action.sCommand"), xMessageText(L"action.sRevertTo_s"), xChainShortRevision(revision));
    // The order matters: the question comes before the update, so that a cancel leaves the working
    // copy as it was, and the update comes before lock(), so it runs outside this transaction.
    bool reverted = prepare(r, options) && confirm(r) &&
                    (!r.upstream || gRepositoryUpdate(repository, nullptr, r.options)) && lock(r) &&
                    resolveTarget(r) && checkOut(r);
    if (reverted)
        gNotifyDone(r.notify, L"%s", xMessageText(L"action.sDone"));
    else if (r.canceled || gErrorClass() == gErrCanceled)
        gNotifyCancel(r.notify, L"%s", xMessageText(L"action.sCanceled"));
    else
        gNotifyAbort(r.notify, L"%s", xMessageText(L"action.sAborted"));
    // The transaction exists only from lock() on, so an earlier failure has nothing to roll back.
    // The error class was read above, before this and the frees could change it.
    if (!reverted && r.transaction)
        gTransactionRollback(r.transaction);
    gTransactionFree(r.transaction);
    gCheckoutOptsFree(r.options);
    gBranchFree(r.head);
    gBranchFree(r.upstream);
    xChainCloseRemote(r.remote);
    gCommitFree(r.commit);
    return reverted;
}
