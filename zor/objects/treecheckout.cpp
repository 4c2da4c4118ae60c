// The tree checkout: brings the working copy from the tree of its current
// branch to another commit's tree with a three-way merge of base (the
// branch), work (the working index) and target, keeping local changes.
#include "objects/treecheckout.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <vector>

#include "common/failure.h"
#include "objects/index.h"
#include "objects/message.h"
#include "zor/error.h"
#include "zor/path.h"
#include "zor/strings.h"

namespace {

// Runs a checkout as setup, then the three states, then the merge, passing along one TreeCheckout
// that holds what they open until releaseAll frees it. The merge diffs base against the incoming
// tree to learn what must change, stages the working files at those paths, and diffs base against
// the working index to learn what the user changed. Each incoming path then goes to one per-path
// operation, after which the builder's tree goes to the branch and the index is written. A failed
// step reports through xCheckoutFail and returns false, which makes the top function roll back.
const wchar_t kSource[] = L"objects/tree";

// Works on a copy of the given options, so that the path spec flags set here and in merge() do not
// reach the caller's own. The spec belongs to that copy and lives as long as it.
bool takeOptions(TreeCheckout &checkout, gCheckoutOpts *given)
{
    // Set before anything can fail, because xCheckoutFail sends its notice through it.
    checkout.notify = given ? gCheckoutOptsNotify(given) : nullptr;
    checkout.options = given ? gCheckoutOptsDup(given) : gCheckoutOptsNew();
    if (!checkout.options)
        return xCheckoutFail(checkout, L"odb.eUnableToResolvePathspec");
    checkout.spec = gCheckoutOptsPaths(checkout.options);
    gPathSpecSetOn(checkout.spec,
                   gPathSpecExcludeUnchanged | gPathSpecExcludeRenamed | gPathSpecExcludeTypeChanged);
    gPathSpecSetOff(checkout.spec, gPathSpecMustMatch);
    checkout.force = gCheckoutOptsIsOn(checkout.options, gCheckoutForce);
    return true;
}

// The steps build on each other: the branch gives the name of the reference to lock, and both
// locks need the transaction.
bool setup(TreeCheckout &checkout, const gOid *id, gCheckoutOpts *given)
{
    if (!takeOptions(checkout, given))
        return false;
    if (!(checkout.branch = gBranchHead(checkout.repository)))
        return xCheckoutFail(checkout, L"odb.eUnableToOpenHeadRef");
    if (!(checkout.rights = gAuthdbOpen(checkout.repository)))
        return xCheckoutFail(checkout, L"sys.eFailedToOpenFile_s", gAuthdbName());
    if (!(checkout.transaction = gTransactionNew(checkout.repository)))
        return xCheckoutFail(checkout, L"odb.eUnableToCreateTransation");
    // With gCheckoutLocked on, no lock is taken here. Otherwise both are held before makeStates
    // reads the index and the branch's commit, so that the states merged are the ones that get
    // replaced.
    if (gCheckoutOptsIsOff(checkout.options, gCheckoutLocked)) {
        if (!gTransactionLockIndex(checkout.transaction))
            return xCheckoutFail(checkout, L"odb.eUnableToLockWorkingCopy");
        if (!gTransactionLockReference(checkout.transaction, gBranchRefname(checkout.branch)))
            return xCheckoutFail(checkout, L"odb.eUnableToLockBranch_s", gBranchRefname(checkout.branch));
    }
    if (!(checkout.target = gObjectByid(checkout.repository, id, gOTypeAny)))
        return xCheckoutFail(checkout, L"odb.eFailedToResolveTree_s", gOidToShortStr(id));
    return true;
}

// Paths of the target that the user may not read never reach the working
// folder.
bool filterTarget(TreeCheckout &checkout)
{
    if (gAuthdbIsEmpty(checkout.rights))
        return true;
    gTreeBuilder *builder = gTreeBuilderNew(checkout.repository, checkout.incoming.tree);
    if (!builder)
        return xCheckoutFail(checkout, L"odb.eFailedToMergeRemoteChanages");
    gPathList *paths = gTreeMatch(checkout.incoming.tree, checkout.spec);
    bool ok = paths != nullptr;
    bool removed = false;
    for (size_t i = 0; ok && i < gPathListLength(paths); ++i) {
        const wchar_t *path = gPathListEntry(paths, i);
        if (!gAuthdbEntryReadable(checkout.rights, path)) {
            ok = gTreeBuilderRemove(builder, path);
            removed = true;
        }
    }
    gPathListFree(paths);
    // The tree is written again only when a path was removed; otherwise filtered stays null and
    // the incoming tree is kept.
    gTree *filtered = ok && removed ? gTreeBuilderWrite(builder, checkout.repository) : nullptr;
    gTreeBuilderFree(builder);
    if (!ok || (removed && !filtered))
        return xCheckoutFail(checkout, L"odb.eFailedToBuildTree");
    if (filtered) {
        // The filtered tree takes the place of the incoming one, so a removed path that the base
        // tree has shows up in the diff of merge() as a deletion.
        gTreeFree(checkout.incoming.tree);
        checkout.incoming.tree = filtered;
    }
    return true;
}

bool makeStates(TreeCheckout &checkout)
{
    if (!(checkout.work.index = gIndexHead(checkout.repository, false)))
        return xCheckoutFail(checkout, L"odb.eUnableToOpenIndex");
    const wchar_t *shortId = gOidToShortStr(gObjectId(checkout.target));
    // The commit may stay null, as for a tag that points at a tree; only the tree below is
    // required.
    if (!gObjectIsTree(checkout.target))
        checkout.incoming.commit = gObjectPeel(checkout.target, gOTypeCommit);
    if (!(checkout.incoming.tree = gObjectPeel(checkout.target, gOTypeTree)))
        return xCheckoutFail(checkout, L"odb.eFailedToResolveTree_s", shortId);
    // Must run before the incoming index is built, or that index would still hold the paths taken
    // out.
    if (!filterTarget(checkout))
        return false;
    if (!(checkout.incoming.index = gIndexBytree(checkout.incoming.tree)))
        return xCheckoutFail(checkout, L"odb.eFailedToParseWorktree");
    // A branch without commits has no base; any other failure to read it
    // fails the checkout.
    checkout.base.commit = gBranchCommit(checkout.branch);
    if ((!checkout.base.commit && gErrorClass() != gErrNotFound) ||
        (checkout.base.commit && !(checkout.base.tree = gCommitTree(checkout.base.commit))))
        return xCheckoutFail(checkout, L"odb.eFailedToResolveTree_s", gBranchRefname(checkout.branch));
    // Without a base tree an empty index stands for the base.
    checkout.base.index = checkout.base.tree ? gIndexBytree(checkout.base.tree) : gIndexNew(checkout.repository);
    if (!checkout.base.index)
        return xCheckoutFail(checkout, L"odb.eFailedToParseWorktree");
    return true;
}

// Stages the working file at an incoming path, so that the local changes
// include what the user changed there; a path without a working file has
// nothing to stage. False when the file could not be read or staged.
bool stageLocalChange(TreeCheckout &checkout, const wchar_t *path)
{
    struct stat status;
    // ENOTDIR means that a file stands where a parent folder would be: with a file at a, nothing
    // can be at a/b, so there is nothing to stage either.
    if (!gWorkdirStat(&status, checkout.repository, path))
        return gErrorClass() == gErrNotFound || (gErrorClass() == gErrStd && gErrorCode() == ENOTDIR);
    // A folder at the path is passed over without failing. gWorkdirStat follows links, so a link
    // to a regular file gets past this test as a regular file.
    return !S_ISREG(status.st_mode) || xIndexRestage(checkout.work.index, path);
}

void progress(TreeCheckout &checkout, size_t &count, size_t total)
{
    // Counted before the notice, so the first of five items reports 1 of 5.
    ++count;
    gNotifyProgress(checkout.notify, xMessageText(L"action.sCheckoutProgress_d_d"), static_cast<int>(count),
                    static_cast<int>(total));
}

// Notes in the journal, with one sync for all, every path that the first
// pass adds or updates: each such change starts by noting its own path, and
// none reaches the path of another.
bool keepAddedAndUpdated(TreeCheckout &checkout)
{
    std::vector<std::wstring> paths;
    gDiffList *incoming = checkout.incoming.diff;
    for (size_t i = 0; i < gDiffListLength(incoming); ++i) {
        gDiffEntry *change = gDiffListEntry(incoming, i);
        int status = gDiffEntryStatus(change);
        if (status == gStatusAdded || status == gStatusModified)
            paths.push_back(gDiffEntryNewPath(change));
    }
    return checkout.journal.keepAll(paths);
}

// Steps 7 to 10 of the merge over the incoming and local changes; false
// for a change the merge cannot handle.
bool mergeItems(TreeCheckout &checkout)
{
    gDiffList *incoming = checkout.incoming.diff;
    gDiffList *local = checkout.work.diff;
    size_t total = gDiffListLength(incoming);
    size_t count = 0;
    // With force, files that the user added and the incoming diff does not mention are reverted
    // first, since the passes below would not reach them. One that is in both lists is left to
    // those passes.
    if (checkout.force) {
        for (size_t i = 0; i < gDiffListLength(local); ++i)
            total += gDiffEntryStatus(gDiffListEntry(local, i)) == gStatusAdded;
        for (size_t i = 0; i < gDiffListLength(local); ++i) {
            gDiffEntry *entry = gDiffListEntry(local, i);
            const wchar_t *path = gDiffEntryNewPath(entry);
            if (gDiffEntryStatus(entry) != gStatusAdded || gDiffListLookup(incoming, path))
                continue;
            CheckoutItem item;
            if (!xCheckoutItem(checkout, item, path, nullptr))
                return xCheckoutFail(checkout, L"odb.eFailedToMergeRemoteChanages");
            xCheckoutRevert(checkout, item);
            // The per-path operations return nothing; a failure shows only in this flag, which
            // must be looked at after each call.
            if (checkout.failed)
                return xCheckoutFail(checkout, L"odb.eFailedToUpdateEntry_s", path);
            progress(checkout, count, total);
        }
    }
    // The journal must hold the old state before the passes below change the first of these paths,
    // or a rollback could not bring it back.
    if (!checkout.force && !keepAddedAndUpdated(checkout))
        return xCheckoutFail(checkout, L"odb.eFailedToMergeRemoteChanages");
    // Pass 0 takes the deletions and pass 1 the rest, so that places are free before they are
    // filled: when a file a gives way to a/b, the file is deleted first and a folder a can then be
    // made.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < gDiffListLength(incoming); ++i) {
            gDiffEntry *change = gDiffListEntry(incoming, i);
            int status = gDiffEntryStatus(change);
            // For a deletion both sides are true in pass 0, so it is handled; in pass 1 they are
            // false and true, so it is skipped. For an addition it is the other way round.
            if ((pass == 0) != (status == gStatusDeleted))
                continue;
            CheckoutItem item;
            if (!xCheckoutItem(checkout, item, gDiffEntryNewPath(change), change))
                return xCheckoutFail(checkout, L"odb.eFailedToMergeRemoteChanages");
            // With force, each status other than deleted is restored, unchanged entries included.
            // Without it only added and modified are known here, and another status fails the
            // checkout.
            if (status == gStatusDeleted)
                checkout.force ? xCheckoutRevert(checkout, item) : xCheckoutDelete(checkout, item);
            else if (checkout.force)
                xCheckoutRestore(checkout, item);
            else if (status == gStatusAdded)
                xCheckoutAdd(checkout, item);
            else if (status == gStatusModified)
                xCheckoutUpdate(checkout, item);
            else
                return xCheckoutFail(checkout, L"odb.eFailedToMergeRemoteChanages");
            if (checkout.failed)
                return xCheckoutFail(checkout, L"odb.eFailedToUpdateEntry_s", item.path.c_str());
            progress(checkout, count, total);
            // A cancel is noticed between items, once the current one is finished. True is
            // returned because nothing failed; merge() sees the flag and turns it into an error,
            // which leads to the rollback.
            if (gNotifyIsUsrbrk(checkout.notify)) {
                checkout.canceled = true;
                return true;
            }
        }
    }
    return true;
}

bool writeResult(TreeCheckout &checkout)
{
    // In this mode the branch is left alone and the builder's tree is not written.
    if (gCheckoutOptsIsOn(checkout.options, gCheckoutIndexOnly)) {
        if (!gIndexWrite(checkout.work.index))
            return xCheckoutFail(checkout, L"odb.eFailedToSaveIndex");
        return true;
    }
    gTree *tree = gTreeBuilderWrite(checkout.builder, checkout.repository);
    if (!tree)
        return xCheckoutFail(checkout, L"odb.eFailedToBuildTree");
    bool covered = gBranchCover(checkout.branch, tree, nullptr);
    gTreeFree(tree);
    if (!covered)
        return xCheckoutFail(checkout, L"odb.eFailedToUpdateBranch_s", gBranchDisplayName(checkout.branch));
    // Written last. If this fails after the branch has taken the tree, the false result leads to
    // rollBack, which undoes both through the transaction.
    if (!gIndexWrite(checkout.work.index))
        return xCheckoutFail(checkout, L"odb.eFailedToSaveIndex");
    return true;
}

// The order of the two diffs matters, with the staging between them: the incoming diff names the
// paths to stage, and the local diff sees the working files only through the index.
bool merge(TreeCheckout &checkout)
{
    gPathSpecSetOff(checkout.spec, gPathSpecMustMatch);
    gPathSpecSetOn(checkout.spec, gPathSpecExcludeRenamed | gPathSpecExcludeTypeChanged | gPathSpecExcludeUntracked);
    // With force the unchanged entries stay in the diffs, so that a file is restored even where
    // both trees agree on it.
    if (checkout.force)
        gPathSpecSetOff(checkout.spec, gPathSpecExcludeUnchanged);
    else
        gPathSpecSetOn(checkout.spec, gPathSpecExcludeUnchanged);
    checkout.incoming.diff = gDiffTreeToTree(checkout.base.tree, checkout.incoming.tree, checkout.spec, nullptr);
    if (!checkout.incoming.diff)
        return xCheckoutFail(checkout, L"odb.eFailedToMergeRemoteChanages");
    // No incoming change ends the merge with success before anything is staged or written.
    if (gDiffListIsEmpty(checkout.incoming.diff)) {
        checkout.upToDate = true;
        return true;
    }
    for (size_t i = 0; i < gDiffListLength(checkout.incoming.diff); ++i) {
        const wchar_t *path = gDiffEntryNewPath(gDiffListEntry(checkout.incoming.diff, i));
        if (!stageLocalChange(checkout, path))
            return xCheckoutFail(checkout, L"odb.eFailedToMergeRemoteChanages");
    }
    checkout.work.diff = gDiffTreeToIndex(checkout.repository, checkout.base.tree, checkout.work.index,
                                          checkout.spec, nullptr);
    if (!checkout.work.diff)
        return xCheckoutFail(checkout, L"odb.eFailedToMergeRemoteChanages");
    // Starting from the base tree lets paths outside the spec, or not touched by the incoming
    // tree, keep the branch's entries.
    if (!(checkout.builder = gTreeBuilderNew(checkout.repository, checkout.base.tree)))
        return xCheckoutFail(checkout, L"odb.eFailedToMergeRemoteChanages");
    if (!mergeItems(checkout))
        return false;
    if (checkout.canceled) {
        gRaiseCanceled(L"%s", xMessageText(L"action.sCanceled"));
        return false;
    }
    return writeResult(checkout);
}

// Makes working files read-only where the rights do not let the user write, and writable where
// they do. It runs after a rollback too, on the index as read again, so that restored files get
// the right flag as well.
void applyRights(TreeCheckout &checkout)
{
    gPathList *paths = checkout.work.index ? gIndexMatch(checkout.work.index, checkout.spec) : nullptr;
    for (size_t i = 0; i < gPathListLength(paths); ++i) {
        const wchar_t *path = gPathListEntry(paths, i);
        wchar_t full[G_PATH_MAX];
        if (gPathBuild(full, gRepositoryWorkdir(checkout.repository), path, NULL) && gPathFileExists(full))
            gChread(full, !gAuthdbEntryWritable(checkout.rights, path));
    }
    gPathListFree(paths);
}

// A failed or canceled checkout leaves the working copy as it found it:
// working files from the journal, index and branch from the transaction,
// and the repository's in-memory index read again from the restored file.
void rollBack(TreeCheckout &checkout)
{
    xKeptError kept;
    checkout.journal.restore();
    gTransactionRollback(checkout.transaction);
    // Must follow the transaction's rollback, since that puts back the index file read here. The
    // index is null when makeStates could not open it.
    if (checkout.work.index)
        gIndexRead(checkout.work.index, true);
}

void release(CheckoutState &state)
{
    gDiffListFree(state.diff);
    gIndexFree(state.index);
    gTreeFree(state.tree);
    gCommitFree(state.commit);
}

// Also runs after a setup that stopped halfway, when the later fields are still null. The spec is
// not freed by itself because it belongs to the options, and the notify came from the caller's
// options.
void releaseAll(TreeCheckout &checkout)
{
    gTransactionFree(checkout.transaction);
    gBranchFree(checkout.branch);
    gObjectFree(checkout.target);
    if (checkout.options)
        gCheckoutOptsFree(checkout.options);
    release(checkout.work);
    release(checkout.incoming);
    release(checkout.base);
    gTreeBuilderFree(checkout.builder);
    gAuthdbFree(checkout.rights);
}

} // namespace

bool xCheckoutFail(TreeCheckout &checkout, const wchar_t *key, ...)
{
    va_list args;
    va_start(args, key);
    const wchar_t *message = xMessageFormatV(key, args);
    va_end(args);
    // The finished message goes through a %s, so that a percent sign in a path or branch name is
    // not read as a format.
    gSetErrorMsg(L"%s", message);
    gNotifyError(checkout.notify, L"%s", gErrorDetail());
    return false;
}

bool gTreeCheckout(gRepository *repository, const gOid *id, gCheckoutOpts *options)
{
    if (!repository || !id) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    // This journal lasts for one call: once the checkout has succeeded, no later step here needs
    // to undo it.
    CheckoutJournal journal(repository);
    return xTreeCheckoutJournaled(repository, id, options, journal);
}

bool xTreeCheckoutJournaled(gRepository *repository, const gOid *id, gCheckoutOpts *options,
                            CheckoutJournal &journal)
{
    TreeCheckout checkout(repository, journal);
    bool ok = setup(checkout, id, options);
    // Setup changes no working file, so its failure needs only the transaction rolled back, if
    // there is one. After setup a failure can come midway through the files, and the journal must
    // be restored too. applyRights stays in this branch because it needs the rights that setup
    // opened.
    if (ok) {
        ok = makeStates(checkout) && merge(checkout);
        if (!ok)
            rollBack(checkout);
        applyRights(checkout);
    } else if (checkout.transaction) {
        gTransactionRollback(checkout.transaction);
    }
    releaseAll(checkout);
    return ok;
}
