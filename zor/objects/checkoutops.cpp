// The per-path operations of the tree checkout's merge: add, update and
// delete for incoming changes, revert and restore under force.
#include <sys/stat.h>
#include <cerrno>

#include "common/failure.h"
#include "common/utf8.h"
#include "objects/blob.h"
#include "objects/diff.h"
#include "objects/index.h"
#include "objects/message.h"
#include "objects/treebuilder.h"
#include "objects/treecheckout.h"
#include "objects/workdir.h"
#include "zor/conflict.h"
#include "zor/error.h"
#include "zor/file.h"
#include "zor/memory.h"
#include "zor/path.h"
#include "zor/strings.h"

namespace {


void report(TreeCheckout &checkout, const CheckoutItem &item, const wchar_t *key)
{
    // The path goes in as an argument, not as the format, so a percent sign in a file name is
    // printed as it is.
    gNotifyAction(checkout.notify, xMessageText(key), L"%s", item.path.c_str());
}

int localStatus(const CheckoutItem &item)
{
    // A path without a local entry gives 0. Callers that must tell a missing entry from a status
    // test item.local themselves.
    return item.local ? gDiffEntryStatus(item.local) : 0;
}

bool hasLocalChange(const CheckoutItem &item)
{
    return localStatus(item) != 0;
}

// A symbolic link is an entry of its own, as git keeps it: it counts as a
// file and is never followed.
void readState(CheckoutItem &item)
{
    // The state is a snapshot that later decisions rely on, so the helpers that change the path
    // read it again afterwards. ENOTDIR counts as missing: "a/b" cannot exist while "a" is a file.
    struct stat info;
    if (lstat(item.narrow.c_str(), &info) == 0)
        item.state = S_ISDIR(info.st_mode)                            ? WorkState::Folder
                     : S_ISREG(info.st_mode) || S_ISLNK(info.st_mode) ? WorkState::File
                                                                      : WorkState::Other;
    else if (errno == ENOENT || errno == ENOTDIR)
        item.state = WorkState::Missing;
    else
        item.state = errno == EACCES ? WorkState::Inaccessible : WorkState::Unreadable;
}

bool isFile(const CheckoutItem &item)
{
    return item.state == WorkState::File;
}

// Every change of the working folder goes through the journal first.
bool keep(TreeCheckout &checkout, const CheckoutItem &item)
{
    // Several helpers in one operation may call this for the same path; the journal keeps the
    // first state and ignores the rest.
    return checkout.journal.keep(item.path.c_str());
}

// Removes just a folder. A file or anything else at the path stays where it is, so that the
// callers can decide between overwriting it and recording a conflict.
bool clearFolderInTheWay(TreeCheckout &checkout, CheckoutItem &item)
{
    if (!keep(checkout, item))
        return false;
    bool ok = true;
    if (item.state == WorkState::Folder)
        ok = gWorkdirRmdirR(checkout.repository, item.path.c_str());
    else if (item.state != WorkState::Missing)
        ok = gChread(item.full, false);
    // A folder that was removed now reads as Missing, which is what makes xCheckoutAdd write the
    // incoming file.
    readState(item);
    return ok;
}

bool writeIncoming(TreeCheckout &checkout, CheckoutItem &item)
{
    if (!keep(checkout, item))
        return false;
    gBlob *blob = gBlobByid(checkout.repository, gDiffEntryNewId(item.change));
    bool written = blob && xBlobCheckoutAs(blob, item.path.c_str(), gDiffEntryNewMode(item.change));
    gBlobFree(blob);
    readState(item);
    // Tells addToWorkIndex that the file on disk came from the incoming blob, so that its id can
    // be used directly.
    item.written = written;
    return written;
}

// Deletes outright, without the trash. The callers choose it for a file without local changes;
// what carries changes goes through dropWorkingPath or xWorkdirRemoveObstacle.
bool deleteWorkingFile(TreeCheckout &checkout, CheckoutItem &item)
{
    if (!keep(checkout, item))
        return false;
    gChread(item.full, false);
    bool deleted = gWorkdirUnlink(checkout.repository, item.path.c_str());
    readState(item);
    return deleted;
}

bool dropWorkingPath(TreeCheckout &checkout, CheckoutItem &item)
{
    if (!keep(checkout, item))
        return false;
    gWorkdirChread(checkout.repository, item.path.c_str(), false);
    std::wstring slot;
    bool dropped = xWorkdirDrop(checkout.repository, item.path.c_str(), &slot);
    // Noted before the result is looked at, so that a slot made by a drop that then failed is
    // known to restore as well.
    checkout.journal.trashed(slot);
    readState(item);
    return dropped;
}

// Whether another program holds the working file; a file that cannot be
// opened for another reason is no such case, and sets failed.
bool heldByAnotherProgram(const CheckoutItem &item, bool &failed)
{
    // Asks for exclusive access for reading and writing and gives it up at once. Success leaves
    // both results false, a lock sets held, and another error sets failed.
    gShare *share = gShareOpen(item.full, L"r+b", G_SHARE_NONE);
    gShareClose(share);
    bool held = !share && gErrorClass() == gErrLocked;
    failed = !share && !held;
    return held;
}

// Whether the index has a stage-0 (else ours) entry at the path; ok turns
// false when that cannot be told (out of memory is no "none").
const gIndexEntry *entryAt(gIndex *index, const wchar_t *path, bool &ok)
{
    const gIndexEntry *entry = gIndexEntryBypath(index, path);
    // ok can turn false but never true again, so one flag can gather the result of several
    // lookups.
    ok = ok && (entry || gErrorClass() == gErrNotFound);
    return entry;
}

// A copy of the stage-0 (else ours) entry of a path, or NULL; ok turns false
// when there is one that could not be copied.
gIndexEntry *entryOf(gIndex *index, const wchar_t *path, bool &ok)
{
    const gIndexEntry *entry = entryAt(index, path, ok);
    // recordOutcome adds conflicts to the same index it read its entry from, so it works on copies
    // that such a change cannot touch.
    gIndexEntry *copy = entry ? gIndexEntryDup(entry) : nullptr;
    ok = ok && (copy || !entry);
    return copy;
}

// Compares the work index with the incoming one after the operation. Equal ids mean that the
// incoming content is in place and nothing is recorded. Different ids, or an entry missing on
// either side, become a conflict: a local file kept at an added path differs from the incoming one
// and ends up here.
bool recordOutcome(TreeCheckout &checkout, CheckoutItem &item)
{
    const wchar_t *path = item.path.c_str();
    bool ok = true;
    gIndexEntry *ours = entryOf(checkout.work.index, path, ok);
    gIndexEntry *theirs = entryOf(checkout.incoming.index, path, ok);
    if (ok && (!ours || !theirs || !gOidIsEqual(&ours->id, &theirs->id))) {
        // A path that the base does not have gives NULL with ok still true, so the conflict is
        // added without an ancestor.
        gIndexEntry *ancestor = entryOf(checkout.base.index, path, ok);
        ok = ok && gConflictAdd(checkout.work.index, ancestor, ours, theirs);
        // A conflict that xCheckoutItem found in the index stays set even when this step adds
        // none.
        item.conflict = item.conflict || ok;
        gIndexEntryFree(ancestor);
    }
    gIndexEntryFree(ours);
    gIndexEntryFree(theirs);
    return ok;
}

// A file that stayed in place is added by its path instead, so that its entry stands for the local
// content and recordOutcome can see it differ from the incoming one.
bool addToWorkIndex(TreeCheckout &checkout, CheckoutItem &item)
{
    if (item.written)
        return xIndexAddWritten(checkout.work.index, item.path.c_str(), gDiffEntryNewId(item.change));
    return gIndexAddBypath(checkout.work.index, item.path.c_str());
}

// Clears what occupies the path so that the incoming file can take its
// place, and drops the index entries the new file replaces.
bool removeObstacle(TreeCheckout &checkout, CheckoutItem &item)
{
    if (!keep(checkout, item))
        return false;
    const wchar_t *path = item.path.c_str();
    std::wstring slot;
    // Local changes and anything that is no plain file or link may go to a trash slot; an
    // unchanged file is deleted, and the slot then stays empty.
    bool ok = hasLocalChange(item) || !isFile(item) ? xWorkdirRemoveObstacle(checkout.repository, path, true, &slot)
                                                    : deleteWorkingFile(checkout, item);
    checkout.journal.trashed(slot);
    readState(item);
    if (!ok) {
        gSetErrorMsg(L"%s", xMessageFormat(L"odb.eFailedToUpdateEntry_s", path));
        gNotifyError(checkout.notify, L"%s", gErrorDetail());
        return false;
    }
    gIndex *index = checkout.work.index;
    if (gIndexEntryBypath(index, path))
        gIndexRemoveEntry(index, path);
    // An index cannot hold "a" as a file together with "a/b". This drops the entries below the
    // path; the loop after it drops files recorded at its parents, for "a/b/c" first "a/b" and
    // then "a".
    gIndexRemoveDirectory(index, path);
    std::wstring parent = item.path;
    for (size_t slash = parent.rfind(L'/'); slash != std::wstring::npos; slash = parent.rfind(L'/')) {
        parent.erase(slash);
        if (gIndexEntryBypath(index, parent.c_str()))
            gIndexRemoveEntry(index, parent.c_str());
    }
    // Lookups that found nothing leave a not-found error behind, which must not pass for a failure
    // of this step.
    gErrorClear();
    return true;
}

bool insertIncoming(TreeCheckout &checkout, CheckoutItem &item)
{
    return xTreeBuilderInsertAs(checkout.builder, item.path.c_str(), gDiffEntryNewId(item.change),
                                gDiffEntryNewMode(item.change));
}

} // namespace

// Has to succeed before the item goes to one of the operations below, since they decide by the
// local entry, the conflict flag and the working state that are filled in here.
bool xCheckoutItem(TreeCheckout &checkout, CheckoutItem &item, const wchar_t *path, const gDiffEntry *change)
{
    item.path = path;
    item.change = change;
    item.local = checkout.work.diff ? gDiffListLookup(checkout.work.diff, path) : nullptr;
    item.conflict = gIndexPathIsConflict(checkout.work.index, path);
    if (!gPathBuild(item.full, gRepositoryWorkdir(checkout.repository), path, NULL))
        return false;
    const char *narrow = gStrtoutf8(item.full);
    if (!narrow) {
        gRaiseNoMemory(nullptr);
        return false;
    }
    item.narrow = narrow;
    readState(item);
    return true;
}

// The incoming entry goes into the tree in any case, but the file is written only where nothing is
// left at the path. A local file already there stays, and recordOutcome turns a difference into a
// conflict.
void xCheckoutAdd(TreeCheckout &checkout, CheckoutItem &item)
{
    bool ok = clearFolderInTheWay(checkout, item) && insertIncoming(checkout, item);
    if (ok && item.state == WorkState::Missing)
        ok = writeIncoming(checkout, item);
    // The first try can fail because the index still has entries below the path, such as "a/b"
    // when "a" arrives as a file. They are dropped and the add is tried once more.
    if (ok && isFile(item) && !addToWorkIndex(checkout, item)) {
        gIndexRemoveDirectory(checkout.work.index, item.path.c_str());
        ok = addToWorkIndex(checkout, item);
    }
    ok = ok && recordOutcome(checkout, item);
    checkout.failed = checkout.failed || !ok;
    report(checkout, item, !ok ? L"action.sSkipped" : item.conflict ? L"action.sConflicted" : L"action.sAdded");
}

void xCheckoutUpdate(TreeCheckout &checkout, CheckoutItem &item)
{
    bool ok = clearFolderInTheWay(checkout, item);
    bool unopened = false;
    // Checked before the tree is touched, so a held file keeps its old entry there. Only a file
    // without a local entry is probed, because that is the one about to be overwritten.
    bool held = ok && !item.local && isFile(item) && heldByAnotherProgram(item, unopened);
    ok = ok && !held && !unopened && insertIncoming(checkout, item);
    bool localDeletion = localStatus(item) == gStatusDeleted;
    // Writes over a file without a local entry, and fills in one that is missing although no local
    // deletion is known. A local deletion is respected, and a modified file is left for
    // recordOutcome to compare.
    if (ok && (!item.local || (!localDeletion && item.state == WorkState::Missing)))
        ok = writeIncoming(checkout, item);
    if (ok && isFile(item))
        ok = addToWorkIndex(checkout, item);
    ok = ok && recordOutcome(checkout, item);
    // A held file is reported as skipped but does not make the whole checkout fail.
    checkout.failed = checkout.failed || (!ok && !held);
    report(checkout, item, !ok ? L"action.sSkipped" : item.conflict ? L"action.sConflicted" : L"action.sUpdated");
}

void xCheckoutDelete(TreeCheckout &checkout, CheckoutItem &item)
{
    bool ok = gTreeBuilderRemove(checkout.builder, item.path.c_str());
    // A file with local changes outlives the incoming deletion: it stays on disk, and without an
    // incoming entry recordOutcome records a conflict.
    if (ok && item.local && localStatus(item) != gStatusDeleted) {
        ok = recordOutcome(checkout, item);
    } else if (ok) {
        if (!item.local && isFile(item))
            ok = deleteWorkingFile(checkout, item);
        // For a path deleted locally as well, just the index entry is left to remove. If there is
        // none, that is fine; a lookup that failed turns ok false.
        if (ok && entryAt(checkout.work.index, item.path.c_str(), ok))
            ok = gIndexRemoveEntry(checkout.work.index, item.path.c_str());
    }
    checkout.failed = checkout.failed || !ok;
    report(checkout, item, !ok ? L"action.sSkipped" : item.conflict ? L"action.sConflicted" : L"action.sDeleted");
}

// Takes the path out of the tree, the working folder and the index, in that order. If the tree
// refuses, the working file is not touched.
void xCheckoutRevert(TreeCheckout &checkout, CheckoutItem &item)
{
    bool removedFromWork = gTreeBuilderRemove(checkout.builder, item.path.c_str()) &&
                           (hasLocalChange(item) || !isFile(item) ? dropWorkingPath(checkout, item)
                                                                  : deleteWorkingFile(checkout, item));
    if (!removedFromWork) {
        checkout.failed = true;
        report(checkout, item, L"action.sFailed");
        return;
    }
    bool known = true;
    // A path that the index never had ends here without a report, and counts as a failure only
    // when the lookup itself went wrong.
    if (!entryAt(checkout.work.index, item.path.c_str(), known)) {
        checkout.failed = checkout.failed || !known;
        return;
    }
    bool removed = gIndexRemoveEntry(checkout.work.index, item.path.c_str());
    checkout.failed = checkout.failed || !removed;
    report(checkout, item, removed ? L"action.sReverted" : L"action.sFailed");
}

void xCheckoutRestore(TreeCheckout &checkout, CheckoutItem &item)
{
    // Only a file that already holds the target's content is left alone; an
    // incoming change to an untouched file must still be written.
    if (!hasLocalChange(item) && isFile(item) && gDiffEntryStatus(item.change) == gStatusUnchanged)
        return;
    // The order matters: removeObstacle clears the index entries that would clash, and
    // writeIncoming sets the flag that addToWorkIndex goes by. recordOutcome is left out, because
    // the incoming side replaces local changes here instead of conflicting with them.
    bool ok = insertIncoming(checkout, item) && removeObstacle(checkout, item) && writeIncoming(checkout, item) &&
              addToWorkIndex(checkout, item);
    checkout.failed = checkout.failed || !ok;
    int status = localStatus(item);
    // The local state before the write picks the message: a path with no local entry or a deleted
    // file is reported as added, a modified one as reverted.
    const wchar_t *key = !ok                                      ? L"action.sFailed"
                         : !item.local || status == gStatusDeleted ? L"action.sAdded"
                         : status == gStatusUnchanged              ? L"action.sUpdated"
                                                                   : L"action.sReverted";
    report(checkout, item, key);
}
