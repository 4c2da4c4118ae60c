// The commit with a server: update, lock, commit locally, replay onto the
// tracking branch, push, adopt the server's commit and cover the local
// branch. A failure after the locks puts the index and both branches back.
#include "remote/remote.h"

#include <cerrno>

#include "common/failure.h"
#include "objects/message.h"
#include "objects/treebuilder.h"
#include "zor/branch.h"
#include "zor/checkout.h"
#include "zor/conflict.h"
#include "zor/error.h"
#include "zor/index.h"
#include "zor/notify.h"
#include "zor/pathspec.h"
#include "zor/reference.h"
#include "zor/status.h"
#include "zor/switch.h"
#include "zor/transaction.h"
#include "zor/tree.h"

namespace {

// Unchanged, renamed and type-changed entries stay out of the listings.
const uint32_t kExcluded = 0x10000 | 0x1000000 | 0x100000;

using xIndexPtr = xHeld<gIndex, gIndexFree>;
using xCheckoutOptsPtr = xHeld<gCheckoutOpts, gCheckoutOptsFree>;
using xTransactionPtr = xHeld<gTransaction, gTransactionFree>;
using xConflictListPtr = xHeld<gConflictList, gConflictListFree>;

// One gRemoteCommit call's state, handed from step to step. The raw pointers belong to the caller
// and are only borrowed; the holders free theirs when the struct leaves gRemoteCommit, which is
// after the rollback there.
struct Commit {
    gRemote *remote = nullptr;
    gRepository *repository = nullptr;
    gPathSpec *spec = nullptr;
    const wchar_t *author = nullptr;
    const wchar_t *message = nullptr;
    gNotify *notify = nullptr;
    xCheckoutOptsPtr options;
    xTransactionPtr transaction;
    xBranchPtr head;
    xBranchPtr tracking;
    // Filled by replayChange while the tracking tree is rebuilt; gRemoteCommit restores from it
    // when a later step fails.
    xTableTags tags;
    // Set when the update left the paths without a change of their own. run then ends in success
    // and publishes nothing.
    bool nothingToCommit = false;
};

// Returns false in every case, so that a step can end with "return reported(...)". With a null key
// the message already raised by the failing call stays and is what the user sees; with a key its
// text replaces that message, after the failure has been logged.
bool reported(Commit &c, uint64_t line, const wchar_t *key, const wchar_t *value = nullptr)
{
    xLogFailure(kRemoteSource, line);
    if (key)
        gSetErrorMsg(L"%s", xMessageFormat(key, value));
    gNotifyError(c.notify, L"%s", gErrorDetail());
    return false;
}

// One entry is enough to answer hasChanges, so the callback notes it and returns 1 to end the
// walk.
int stopAtFirst(const wchar_t *, gStatus, void *user)
{
    *static_cast<bool *>(user) = true;
    return 1;
}

// Whether the paths hold a change; a failure counts as none, reported.
bool hasChanges(Commit &c)
{
    xIndexPtr index(gIndexHead(c.repository, false));
    if (!index) {
        reported(c, __LINE__, L"odb.eUnableToOpenIndex");
        return false;
    }
    bool met = false;
    // A false result has two meanings: the callback stopped the walk (met is true) or the walk
    // failed (met is false). Only the second is reported.
    if (!gStatusForeach(index.get(), gCheckoutOptsPaths(c.options.get()), stopAtFirst, &met) && !met)
        reported(c, __LINE__, nullptr);
    return met;
}

// Raises without notifying, because the callers differ: run shows the message as an error and
// aborts, commitLocally shows it as information and goes on to success.
void raiseNoChanges()
{
    gRaiseStdErr(ENOENT, L"%s", xMessageText(L"odb.eNoChangesToCommit"));
}

// Everything that needs neither the server nor a lock. The transaction is created last, so a
// failure before it leaves c.transaction null and gRemoteCommit has nothing to roll back.
bool prepare(Commit &c)
{
    gNotifyStart(c.notify, xMessageText(L"action.sCommand"), L"%s", xMessageText(L"action.sCommit"));
    c.options.reset(gCheckoutOptsNew());
    gPathSpec *paths = c.options ? gCheckoutOptsPaths(c.options.get()) : nullptr;
    // The flags go on after the caller's paths are in, and onto the spec fetched again from the
    // options, so that they land on the spec which the later steps use. Without a caller's spec
    // the options keep their own paths.
    if (!paths || (c.spec && !gCheckoutOptsSetPaths(c.options.get(), c.spec)) ||
        !gPathSpecSetOn(gCheckoutOptsPaths(c.options.get()), kExcluded))
        return reported(c, __LINE__, nullptr);
    gCheckoutOptsSetNotify(c.options.get(), c.notify);
    c.head.reset(gBranchHead(c.repository));
    if (!c.head)
        return reported(c, __LINE__, L"odb.eFailedToOpenBranch_s", L"HEAD");
    c.tracking.reset(gBranchUpstream(c.head.get()));
    // A branch without an upstream is no failure: the "not found" class passes and tracking stays
    // null. lock then skips the second branch, and run skips the update and publish, which leaves
    // a purely local commit.
    if (!c.tracking && gErrorClass() != gErrNotFound)
        return reported(c, __LINE__, L"odb.eFailedToOpenBranch_s", gBranchDisplayName(c.head.get()));
    c.transaction.reset(gTransactionNew(c.repository));
    if (!c.transaction)
        return reported(c, __LINE__, L"odb.eUnableToCreateTransation");
    gRemoteSetNotify(c.remote, c.notify);
    return true;
}

// Called after the update and before the first local write of the commit. When a later lock fails,
// the earlier ones are already in the transaction, and the rollback in gRemoteCommit deals with
// them.
bool lock(Commit &c)
{
    if (!gTransactionLockIndex(c.transaction.get()))
        return reported(c, __LINE__, L"odb.eUnableToLockWorkingCopy");
    if (!gTransactionLockReference(c.transaction.get(), gBranchRefname(c.head.get())))
        return reported(c, __LINE__, L"odb.eFailedToLockBranch_s", gBranchDisplayName(c.head.get()));
    if (c.tracking && !gTransactionLockReference(c.transaction.get(), gBranchRefname(c.tracking.get())))
        return reported(c, __LINE__, L"odb.eFailedToLockBranch_s", gBranchDisplayName(c.tracking.get()));
    return true;
}

bool commitLocally(Commit &c)
{
    xIndexPtr index(gIndexHead(c.repository, false));
    if (!index)
        return reported(c, __LINE__, L"odb.eUnableToOpenIndex");
    xConflictListPtr conflicts(gConflictMatch(index.get(), c.spec));
    if (conflicts && gConflictListLength(conflicts.get()) > 0) {
        gRaiseError(gErrOther, -1, xMessageText(L"odb.eNeedResolveConflicts"), nullptr);
        return reported(c, __LINE__, nullptr);
    }
    // Asked a second time, now under the locks: the update may have brought the very change that
    // the user wanted to commit, so what run saw before it no longer counts.
    if (!hasChanges(c)) {
        raiseNoChanges();
        gNotifyInfo(c.notify, L"%s", gErrorMsg());
        c.nothingToCommit = true;
        return true;
    }
    xObjectPtr commit(gIndexCommit(index.get(), c.spec, gBranchRefname(c.head.get()), c.author, c.message));
    if (!commit)
        return reported(c, __LINE__, nullptr);
    // The branch handle caches its target: read it again.
    c.head.reset(gBranchHead(c.repository));
    return c.head != nullptr || reported(c, __LINE__, L"odb.eFailedToOpenBranch_s", L"HEAD");
}

// The code tells the statuses apart as 1 added, 2 deleted and 3 modified. An entry that belongs to
// the other pass returns true, which means "go on", not "applied".
bool replayChange(Commit &c, gTreeBuilder *builder, gDiffEntry *change, bool deletions)
{
    int status = gDiffEntryStatus(change);
    if (deletions) {
        if (status != 2)
            return true;
        gNotifyAction(c.notify, xMessageText(L"action.sDeleted"), L"%s", gDiffEntryOldPath(change));
        return gTreeBuilderRemove(builder, gDiffEntryOldPath(change));
    }
    if (status == 2)
        return true;
    // A modified path is taken out first, so the insert below puts the new id at a free path.
    if (status == 3 && !gTreeBuilderRemove(builder, gDiffEntryNewPath(change)))
        return false;
    // Any other status stops the replay. Skipping the entry would push a commit that silently
    // lacks one of the user's changes.
    if (status != 1 && status != 3) {
        gRaiseOtherErr(nullptr, L"%s", xMessageText(L"odb.eFailedToMergeLocalChanages"));
        return false;
    }
    gNotifyAction(c.notify, xMessageText(status == 1 ? L"action.sAdded" : L"action.sModified"), L"%s",
                  gDiffEntryNewPath(change));
    return c.tags.note(c.repository, gDiffEntryNewPath(change), gDiffEntryNewId(change)) &&
           gTreeBuilderInsert(builder, gDiffEntryNewPath(change), gDiffEntryNewId(change));
}

// The local commit's change to the committed paths made again on the
// tracking branch's tree and committed there; the new commit or NULL. The
// local commit also holds what the update brought from the server, which
// is in the tracking tree already (and whose contents a copy updated for
// some paths only may not even have).
gCommit *replay(Commit &c)
{
    const wchar_t *failed = L"odb.eFailedToMergeLocalChanages";
    xObjectPtr local(gBranchCommit(c.head.get()));
    if (!local) {
        reported(c, __LINE__, L"odb.eFailedToResolveCommit_s", gBranchDisplayName(c.head.get()));
        return nullptr;
    }
    // The extra flag and the null notify go onto a duplicate, so the options' own spec keeps its
    // flags and its notifications. The duplicate is freed before the result is checked, which
    // covers both ways out.
    gPathSpec *committed = gPathSpecDup(gCheckoutOptsPaths(c.options.get()));
    bool ready = committed && gPathSpecSetOn(committed, kExcluded | 0x1) && gPathSpecSetNotify(committed, nullptr);
    xDiffListPtr changes(ready ? gCommitChanges(local.get(), committed, nullptr) : nullptr);
    gPathSpecFree(committed);
    if (!changes) {
        reported(c, __LINE__, failed);
        return nullptr;
    }
    xObjectPtr base(gBranchTree(c.tracking.get()));
    xTreeBuilderPtr builder(gTreeBuilderNew(c.repository, base.get()));
    bool built = builder != nullptr;
    // Pass 0 applies the deletions, pass 1 the additions and modifications. If file "a" became a
    // folder holding "a/b", the changes are "a" deleted and "a/b" added: "a" must leave the tree
    // before "a/b" can go in, whatever order the list has. A failed entry clears built and ends
    // both loops.
    for (int pass = 0; built && pass < 2; ++pass)
        for (size_t i = 0; built && i < gDiffListLength(changes.get()); ++i)
            built = replayChange(c, builder.get(), gDiffListEntry(changes.get(), i), pass == 0);
    xObjectPtr tree(built ? xTreeBuilderWriteUnchecked(builder.get(), c.repository) : nullptr);
    // Author and message are read back from the local commit, so the replayed one carries the
    // same. It goes onto the tracking branch before the server has seen it, so a failed push
    // relies on the rollback to take it off again.
    gCommit *replayed = tree ? gCommitCreate(c.repository, gBranchRefname(c.tracking.get()), gCommitAuthor(local.get()),
                                             gCommitMessage(local.get()), tree.get())
                             : nullptr;
    // An error of class gErrOther keeps its own message; the others get the general text about the
    // failed merge.
    if (!replayed)
        reported(c, __LINE__, gErrorClass() == gErrOther ? nullptr : failed);
    return replayed;
}

bool publish(Commit &c)
{
    xObjectPtr replayed(replay(c));
    if (!replayed)
        return false;
    const gOid *parent = gCommitParentId(replayed.get());
    gOid server;
    // The push names the local branch's reference, not the tracking one, and passes the replayed
    // commit with its parent. The id that comes back in server is the one both branches take up
    // below.
    if (!gRemotePushCommit(&server, c.remote, gBranchRefname(c.head.get()), gCommitId(replayed.get()), parent)) {
        X_LOG_FAILURE(kRemoteSource);
        gRemoteOops(c.remote, L"%s", xMessageText(L"net.eFailedToPushLocalChanages"));
        return false;
    }
    // The server's commit is downloaded before the tracking reference is set to it, so the
    // reference does not name an object that the copy lacks.
    xReferencePtr tracking(gBranchReference(c.tracking.get()));
    if (!gRemoteDownloadObject(c.remote, &server) || !tracking || !gReferenceSetTarget(tracking.get(), &server))
        return reported(c, __LINE__, L"odb.eFailedToUpdateBranch_s", gBranchDisplayName(c.tracking.get()));
    xObjectPtr adopted(gCommitByid(c.repository, &server));
    // This is the tree of the new local commit only because commitLocally opened the head again;
    // the older handle would still give the tree from before it.
    xObjectPtr tree(gBranchTree(c.head.get()));
    if (!adopted || !tree || !gBranchCover(c.head.get(), tree.get(), adopted.get()))
        return reported(c, __LINE__, L"odb.eFailedToUpdateBranch_s", gBranchDisplayName(c.head.get()));
    return true;
}

bool run(Commit &c)
{
    if (!prepare(c))
        return false;
    // Checked before the update, so a commit without changes ends here without fetching anything.
    if (!hasChanges(c)) {
        raiseNoChanges();
        gNotifyError(c.notify, L"%s", gErrorMsg());
        return false;
    }
    if (c.tracking && !gRepositoryUpdate(c.repository, nullptr, c.options.get()))
        return false;
    if (!lock(c) || !commitLocally(c))
        return false;
    // Without an upstream the local commit is the whole job.
    if (c.nothingToCommit || !c.tracking)
        return true;
    return publish(c);
}

} // namespace

// A null spec is allowed; it also means no notifications, since the notify object comes from the
// spec. Author and message are required, and a missing one is refused before anything is started
// or notified.
bool gRemoteCommit(gRemote *remote, gPathSpec *spec, const wchar_t *author, const wchar_t *message)
{
    if (!remote || !author || !message)
        return X_INVALID_ARGS(kRemoteSource);
    Commit c;
    c.remote = remote;
    c.repository = remote->repository;
    c.spec = spec;
    c.author = author;
    c.message = message;
    c.notify = spec ? gPathSpecNotify(spec) : nullptr;
    bool committed = run(c);
    if (committed) {
        gNotifyDone(c.notify, L"%s", xMessageText(L"action.sDone"));
    } else {
        gNotifyAbort(c.notify, L"%s", xMessageText(L"action.sAborted"));
        if (c.transaction) {
            // Rollback and restore may raise or clear errors of their own; the caller should still
            // find the one that made the commit fail.
            xKeptError kept;
            gTransactionRollback(c.transaction.get());
            c.tags.restore(c.repository);
        }
    }
    return committed;
}
