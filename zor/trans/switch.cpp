// Switching the working copy to a branch: the target commit's tree is
// merged into the working copy, becomes the cover of the target branch, and
// the branch that was left loses its cover.
#include "zor/switch.h"

#include <memory>
#include <string>

#include "common/failure.h"
#include "objects/branch.h"
#include "objects/message.h"
#include "objects/treecheckout.h"
#include "trans/chain.h"
#include "zor/branch.h"
#include "zor/commit.h"
#include "zor/error.h"
#include "zor/strings.h"
#include "zor/transaction.h"
#include "zor/tree.h"

namespace {

const wchar_t kSource[] = L"trans/switch";

struct Switch {
    bool succeeded = false;
    gNotify *notify = nullptr;
    gRepository *repository = nullptr;
    std::wstring name;
    gOid revision = {};
    bool hasRevision = false;
    gCheckoutOpts *options = nullptr; // borrowed
    gPathSpec *paths = nullptr;
    gTransaction *transaction = nullptr;
    gRemote *remote = nullptr;
    gBranch *current = nullptr;
    gBranch *theirs = nullptr;
    gBranch *ours = nullptr;
    gCommit *commit = nullptr;
    // The working files the checkout changed, put back when a later step fails.
    std::unique_ptr<CheckoutJournal> journal;
};

#define FAIL(...) (X_CHAIN_FAIL(kSource, __VA_ARGS__), false)

bool prepare(Switch &s)
{
    if (!gBranchNameIsValid(s.name.c_str()))
        return false;
    if (!xChainOpenRemote(s.repository, s.notify, &s.remote))
        return FAIL(L"odb.eFailedToOpenRemote");
    if (!(s.current = gBranchHead(s.repository)))
        return FAIL(L"odb.eFailedToOpenBranch_s", L"HEAD");
    if (!(s.transaction = gTransactionNew(s.repository)))
        return FAIL(L"odb.eUnableToCreateTransation");
    if (!gTransactionLockIndex(s.transaction) || !gTransactionLockConfig(s.transaction))
        return FAIL(L"odb.eUnableToLockWorkingCopy");
    if (!gTransactionLockHead(s.transaction))
        return FAIL(L"odb.eUnableToLockBranch_s", L"HEAD");
    // The branch that is left is covered and uncovered on the way: a
    // failure must put it back too.
    std::wstring left;
    if (!xChainLockBranch(s.transaction, s.current, left))
        return FAIL(L"odb.eUnableToLockBranch_s", left.c_str());
    if (!gTransactionLockBranch(s.transaction, s.name.c_str()) ||
        (s.remote && !gTransactionLockUpstream(s.transaction, gRemoteName(s.remote), s.name.c_str())))
        return FAIL(L"odb.eUnableToLockBranch_s", s.name.c_str());
    return true;
}

bool refreshFromServer(Switch &s)
{
    return !s.remote || (gRemoteUpdateSummary(s.remote) && gRemoteUpdateAuthdb(s.remote));
}

bool lookUpBranches(Switch &s)
{
    if (!(s.ours = gBranchLookup(s.repository, s.name.c_str())) && gErrorClass() != gErrNotFound)
        return FAIL(L"odb.eFailedToOpenBranch_s", s.name.c_str());
    if (!s.remote)
        return true;
    if (!gRemoteFetchBranches(s.remote, nullptr, true, true))
        return FAIL(L"odb.eFailedToFetchBranch_s", s.name.c_str());
    if (!(s.theirs = gUpstreamLookup(s.repository, gRemoteName(s.remote), s.name.c_str())) &&
        gErrorClass() != gErrNotFound)
        return FAIL(L"odb.eFailedToOpenBranch_s", s.name.c_str());
    if (s.ours && s.theirs) {
        gBranch *upstream = gBranchUpstream(s.ours);
        gBranchFree(upstream);
        if (!upstream) {
            // A private branch cannot take the place of a public one.
            gRaiseAlreadyExists(nullptr);
            return FAIL(L"eCannotOverwritePrivateBranch_s", s.name.c_str());
        }
    }
    return true;
}

bool chooseTarget(Switch &s)
{
    if (s.hasRevision)
        return true;
    const gOid *id = s.theirs ? gBranchCommitId(s.theirs) : (s.ours ? gBranchCommitId(s.ours) : nullptr);
    // A branch without commits starts at an origin commit; one whose commit
    // could not be read fails the switch.
    if (!id && (s.theirs || s.ours) && gErrorClass() != gErrNotFound)
        return FAIL(L"odb.eFailedToResolveCommit_s", s.name.c_str());
    if (!s.theirs && !s.ours) {
        gRaiseInvalidArgs(nullptr);
        return FAIL(L"odb.eNoRevisionSpecified");
    }
    if (id) {
        s.revision = *id;
        s.hasRevision = true;
    }
    return true;
}

bool targetCommit(Switch &s)
{
    if (s.hasRevision && s.remote && !gRemotePullCommit(s.remote, &s.revision, s.paths))
        return false;
    if (!s.hasRevision) {
        if (!(s.commit = gCommitCreateOrigin(s.repository)))
            return FAIL(L"odb.eFailedCreateBranch_s", s.name.c_str());
        return true;
    }
    if (!(s.commit = gCommitByid(s.repository, &s.revision)))
        return FAIL(L"odb.eFailedToResolveCommit_s", gOidToShortStr(&s.revision));
    return true;
}

bool checkOut(Switch &s)
{
    gCheckoutOpts *copy = s.options ? gCheckoutOptsDup(s.options) : gCheckoutOptsNew();
    if (!copy)
        return FAIL(L"odb.eFailedToCheckoutBranch_s", s.name.c_str());
    gCheckoutOptsSetOn(copy, gCheckoutLocked);
    s.journal = std::make_unique<CheckoutJournal>(s.repository);
    bool done = xTreeCheckoutJournaled(s.repository, gCommitId(s.commit), copy, *s.journal);
    gCheckoutOptsFree(copy);
    return done;
}

// The commit a cover of the target goes on: the target itself, or below a
// cover the real commit it covers. Covering on the target's parent instead
// would drop a real target commit from the branch's history. NULL when only
// covers lead to the root: the cover then goes on the branch's own last
// real commit.
gCommit *lastRealCommit(gCommit *target)
{
    gCommit *commit = gCommitByid(gCommitOwner(target), gCommitId(target));
    while (commit && xCommitIsCover(commit)) {
        gCommit *parent = gCommitParentCount(commit) > 0 ? gCommitParent(commit) : nullptr;
        gCommitFree(commit);
        commit = parent;
    }
    return commit;
}

bool headIsOurs(Switch &s)
{
    const wchar_t *current = gBranchName(s.current);
    return s.ours && current && gStrcmpW(current, s.name.c_str()) == 0;
}

// The branch that was left goes back to its last real state.
bool restoreLeft(Switch &s)
{
    const wchar_t *display = gBranchDisplayName(s.current);
    gBranch *upstream = gBranchUpstream(s.current);
    if (!upstream && gErrorClass() != gErrNotFound)
        return FAIL(L"odb.eFailedToAmendBranch_s", display);
    bool restored;
    if (!upstream) {
        restored = gBranchUncover(s.current);
    } else {
        gCommit *commit = gBranchCommit(upstream);
        restored = commit && gBranchSetCommit(s.current, commit);
        gCommitFree(commit);
    }
    gBranchFree(upstream);
    return restored || FAIL(L"odb.eFailedToAmendBranch_s", display);
}

bool moveHead(Switch &s)
{
    if (headIsOurs(s))
        return true;
    gTree *merged = gBranchTree(s.current);
    if (!merged)
        return FAIL(L"odb.eFailedToResolveTree_s", gBranchDisplayName(s.current));
    bool moved = true;
    if (!s.ours && !(s.ours = gBranchInit(s.repository, s.name.c_str(), false)))
        moved = FAIL(L"odb.eFailedToCreateBranch_s", s.name.c_str());
    if (moved) {
        if (gOidIsEqual(gCommitTreeId(s.commit), gTreeId(merged))) {
            moved = gBranchSetCommit(s.ours, s.commit);
        } else {
            gCommit *base = lastRealCommit(s.commit);
            moved = gBranchCover(s.ours, merged, base);
            gCommitFree(base);
        }
        if (!moved)
            FAIL(L"odb.eFailedToAmendBranch_s", s.name.c_str());
    }
    gTreeFree(merged);
    if (moved && !gBranchSetHead(s.repository, s.name.c_str()))
        moved = FAIL(L"odb.eFailedToCheckoutBranch_s", s.name.c_str());
    return moved && restoreLeft(s);
}

bool setUpstream(Switch &s)
{
    if (s.theirs)
        return gBranchSetUpstream(s.ours, gRemoteName(s.remote), s.name.c_str());
    return !gBranchHasUpstream(s.repository, s.name.c_str()) || gBranchUnsetUpstream(s.ours);
}

void cleanUp(Switch &s)
{
    if (!s.succeeded && s.journal)
        s.journal->restore();
    if (!s.succeeded && s.transaction)
        gTransactionRollback(s.transaction);
    gTransactionFree(s.transaction);
    xChainCloseRemote(s.remote);
    gBranchFree(s.current);
    gBranchFree(s.theirs);
    gBranchFree(s.ours);
    gCommitFree(s.commit);
}

} // namespace

bool gBranchCheckout(gRepository *repository, const wchar_t *name, const gOid *revision, gCheckoutOpts *options)
{
    if (!repository) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    Switch s;
    s.repository = repository;
    s.options = options;
    s.paths = gCheckoutOptsPaths(options);
    s.notify = gCheckoutOptsNotify(options);
    s.name = !name || gStrcasesameW(name, L"HEAD") ? L"master" : name;
    if (revision) {
        s.revision = *revision;
        s.hasRevision = true;
    }
    gNotifyStart(s.notify, xMessageText(L"action.sCommand"), xMessageText(L"action.sSwitchTo_s_s"), s.name.c_str(),
                 xChainShortRevision(revision));
    s.succeeded = prepare(s) && refreshFromServer(s) && lookUpBranches(s) && chooseTarget(s) && targetCommit(s) &&
                  checkOut(s) && moveHead(s) && setUpstream(s);
    if (s.succeeded)
        gNotifyDone(s.notify, L"%s", xMessageText(L"action.sDone"));
    else
        gNotifyOops(s.notify, L"%s", gErrorMsg());
    cleanUp(s);
    return s.succeeded;
}
