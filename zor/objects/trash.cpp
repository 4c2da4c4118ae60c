// Moving working items into the trash, restoring them, and deleting them
// for good.
#include <errno.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/failure.h"
#include "objects/index.h"
#include "objects/message.h"
#include "objects/trash.h"
#include "system/io.h"
#include "zor/error.h"
#include "zor/index.h"
#include "zor/json.h"
#include "zor/memory.h"
#include "zor/oid.h"
#include "zor/path.h"
#include "zor/strings.h"

namespace {

// Each trashed item gets a slot, a folder with a random path in the trash, that holds the item and
// a JSON record of its name, former folder and time. xTrashMoveInto makes the slot, writes the
// record and then moves the item in. gTrashMoveTo goes the other way: it clears the target
// folder's path, places the item, stages it in the index and only then prunes the slot, so that a
// failed staging can still put the item back. Deleting an entry also removes the folders that it
// leaves empty.
const wchar_t kRecord[] = L"info.$$$";
// These match the ids that ask gives its buttons, which are their positions in the array plus one.
const int kAnswerFirst = 1, kAnswerSecond = 2, kAnswerThird = 3;

// The public functions check this first, because inWorkdir builds a string from the working
// folder's path and cannot do so from NULL.
bool hasWorkdir(gRepository *repository)
{
    return repository && gRepositoryWorkdir(repository);
}

// An empty path means the working folder itself, without a slash at the end.
std::wstring inWorkdir(gRepository *repository, const std::wstring &path)
{
    std::wstring workdir = gRepositoryWorkdir(repository);
    return path.empty() ? workdir : workdir + L'/' + path;
}

// An empty side adds no slash: "" and "c.dwg" give "c.dwg", "a" and "c.dwg" give "a/c.dwg".
std::wstring joined(const std::wstring &a, const std::wstring &b)
{
    if (a.empty())
        return b;
    return b.empty() ? a : a + L'/' + b;
}

// Whether something, a symbolic link included, is at the path.
bool exists(const std::wstring &path)
{
    struct stat info;
    return xTrashLstat(path, &info);
}

// A question with the texts of one message node, the instruction and content
// formatted with a path each; -1 when nobody answers.
int ask(gNotify *notify, const wchar_t *id, const std::wstring &node, const wchar_t *instructionValue,
        const wchar_t *contentValue, const wchar_t *const *buttons, int buttonCount)
{
    gTaskDialog *dialog = gTaskDialogNew();
    // -1 matches none of the answer constants, so callers treat it like a question nobody agreed
    // to.
    if (!dialog)
        return -1;
    wchar_t instruction[1024], content[1024];
    gSnprintfW(instruction, 1024, xMessageText((node + L".instruction_s").c_str()), instructionValue);
    gSnprintfW(content, 1024, xMessageText((node + L".content_s").c_str()), contentValue);
    gTaskDialogSetId(dialog, id);
    gTaskDialogSetIcon(dialog, gTaskIconWarning);
    gTaskDialogSetTitle(dialog, xMessageText((node + L".title").c_str()));
    gTaskDialogSetInstruction(dialog, instruction);
    gTaskDialogSetContent(dialog, content);
    // The ids start at 1: with three buttons they are 1, 2 and 3.
    for (int i = 0; i < buttonCount; ++i)
        gTaskDialogAddButton(dialog, gTaskButtonNew(i + 1, xMessageText(buttons[i]), nullptr));
    int answer = gNotifyShowTaskDialog(notify, dialog);
    gTaskDialogFree(dialog);
    return answer;
}

// For an error that is already raised: only its message is replaced. raiseAndReport is for calls
// that leave just errno.
void reportError(gNotify *notify, const wchar_t *key, const std::wstring &path)
{
    gSetErrorMsg(xMessageText(key), path.c_str());
    gNotifyError(notify, L"%s", gErrorDetail());
}

void raiseAndReport(gNotify *notify, const wchar_t *key, const std::wstring &path)
{
    // EIO stands in when errno is 0. Callers whose call may fail without setting errno clear it
    // beforehand, so that an older value is not reported.
    gRaiseStdErr(errno ? errno : EIO, xMessageText(key), path.c_str());
    gNotifyError(notify, L"%s", gErrorDetail());
}

// Removes a slot whose item never arrived, and its two-digit folder when the
// slot was all it held.
void dropSlot(gRepository *repository, const std::wstring &slot)
{
    gDirRemove(xTrashFull(repository, slot).c_str(), true, true);
    // Called without the recursive flags, so a two-digit folder that holds other slots stays.
    gDirRemove(xTrashFull(repository, slot.substr(0, 2)).c_str(), false, false);
}

// Moves a tracked item or a file standing in the way of the target folder
// into the trash, after the user agreed.
bool clearWay(gRepository *repository, gIndex *index, const std::wstring &folder, gNotify *notify)
{
    std::wstring component = folder;
    // Goes from the folder itself up to its first component: for "a/b/c" it looks at "a/b/c",
    // "a/b" and "a".
    while (!component.empty()) {
        std::wstring full = inWorkdir(repository, component);
        bool tracked = gIndexEntryBypath(index, component.c_str()) != nullptr;
        // Being tracked is enough, even with no file on disk: gTrashMoveInto treats a missing item
        // as done, and the index entry is then removed.
        if (tracked || gPathFileExists(full.c_str())) {
            static const wchar_t *const buttons[] = {L"buttons.delete", L"buttons.skip"};
            // Anything but the first button, a missing answer included, stops the restore.
            if (ask(notify, L"{9DA7439E-FCC6-47B7-BB2C-0B2B8CCC68DD}", L"dialog.skipOrDelete", component.c_str(),
                    folder.c_str(), buttons, 2) != kAnswerFirst)
                return false;
            if (!gTrashMoveInto(repository, component.c_str()) ||
                (tracked && !gIndexRemoveEntry(index, component.c_str()))) {
                reportError(notify, L"sys.eFailedToRemoveFile_s", component);
                return false;
            }
            // One obstacle is all there can be: what lies above a file has to be a folder.
            return true;
        }
        size_t slash = component.find_last_of(L'/');
        component = slash == std::wstring::npos ? std::wstring() : component.substr(0, slash);
    }
    return true;
}

// "c (n).dwg" for n from 1 to 99, then names made unique by a random id.
bool freeName(gRepository *repository, const std::wstring &folder, const std::wstring &name, std::wstring &found)
{
    const wchar_t *extension = gPathFindExt(name.c_str());
    // For "c.dwg" ext is ".dwg" and stem is "c", so the first candidate is "c (1).dwg". A name
    // without an extension is all stem, and the number goes at its end.
    std::wstring ext = extension && *extension == L'.' ? extension : L"";
    std::wstring stem = name.substr(0, name.size() - ext.size());
    wchar_t candidate[1024];
    for (int n = 1; n <= 99; ++n) {
        gSnprintfW(candidate, 1024, L"%s (%d)%s", stem.c_str(), n, ext.c_str());
        // Looks at the link itself, so a name held by a broken symbolic link counts as taken too.
        if (!exists(inWorkdir(repository, joined(folder, candidate)))) {
            found = candidate;
            return true;
        }
    }
    for (int n = 0; n < 99; ++n) {
        gOid id;
        // Eight digits and the terminating zero.
        wchar_t digits[9];
        if (!gOidRand(&id) || !gOidNFormat(digits, 8, &id))
            return false;
        gSnprintfW(candidate, 1024, L"%s (%s)%s", stem.c_str(), digits, ext.c_str());
        if (!exists(inWorkdir(repository, joined(folder, candidate)))) {
            found = candidate;
            return true;
        }
    }
    // All 99 numbers and 99 random names were taken.
    return false;
}

// A folder is empty for pruning when it holds no file but its record,
// and only subfolders without files.
bool holdsNoFiles(const std::wstring &folder, bool top)
{
    gDirent *listing = gDirOpen(folder.c_str());
    // A folder that cannot be listed counts as holding files, so it is not pruned on a guess.
    if (!listing)
        return false;
    bool empty = true;
    while (empty && gDirRead(listing)) {
        if (gDirentIsDotOrDotDot(listing))
            continue;
        std::wstring name = gDirentName(listing);
        if (gDirentIsDir(listing))
            empty = holdsNoFiles(folder + L'/' + name, false);
        else
            empty = top && name == kRecord;
    }
    gDirClose(listing);
    return empty;
}

// After "ab/cd/f.txt" was restored, "ab/cd" holds only its record and goes, then "ab" goes unless
// another slot is in it. The first folder that has to stay ends the climb.
void pruneEmptied(gRepository *repository, const std::wstring &entryPath)
{
    std::wstring path = entryPath;
    size_t slash;
    while ((slash = path.find_last_of(L'/')) != std::wstring::npos) {
        path = path.substr(0, slash);
        std::wstring full = xTrashFull(repository, path);
        if (!holdsNoFiles(full, true) || !gDirRemove(full.c_str(), true, true))
            return;
    }
    std::wstring top = xTrashFull(repository, path);
    if (gPathDirExists(top.c_str()) && holdsNoFiles(top, false))
        gDirRemove(top.c_str(), true, true);
}

// Deletes a trashed file or folder tree; a symbolic link goes as a link.
bool removeItem(const std::wstring &full, const struct stat &info)
{
    // The info must come from lstat: with stat, a link to a folder would pass for the folder
    // itself.
    if (S_ISDIR(info.st_mode))
        return gDirRemove(full.c_str(), true, true);
    if (xIoUnlink(gStrtoutf8(full.c_str())) == 0)
        return true;
    gRaiseStdErr(errno, L"%s", full.c_str());
    return false;
}

// Places the trashed item at the restored path, asking when something is
// in the way.
bool placeItem(gRepository *repository, gIndex *index, const gTrashEntry *entry, const std::wstring &folder,
               std::wstring &restored, gNotify *notify)
{
    std::wstring source = xTrashFull(repository, entry->path);
    errno = 0;
    // The false asks for a move that does not replace: a name already in use comes back as EEXIST,
    // which leads to the question below.
    if (gMove(source.c_str(), inWorkdir(repository, restored).c_str(), false))
        return true;
    if (errno != EEXIST) {
        raiseAndReport(notify, L"sys.eFailedToAccess_s", restored);
        return false;
    }
    static const wchar_t *const buttons[] = {L"buttons.replace", L"buttons.skip", L"buttons.rename"};
    int answer = ask(notify, L"{01287D15-2846-4174-9674-5C18F6C9A029}", L"dialog.skipOrReplace", entry->name,
                     folder.c_str(), buttons, 3);
    if (answer == kAnswerSecond) {
        gNotifyAction(notify, xMessageText(L"action.sSkipped"), L"%s", restored.c_str());
        return false;
    }
    if (answer == kAnswerFirst) {
        std::wstring target = inWorkdir(repository, restored);
        // The result is ignored, since the item in the way need not be tracked.
        gIndexRemoveEntry(index, restored.c_str());
        errno = 0;
        // The order is needed: the old item must be gone before a move that does not replace, and
        // the folder is made again so that the move finds its parent.
        if (!gDrop(target.c_str()) || !gDirMake(inWorkdir(repository, folder).c_str(), true) ||
            !gMove(source.c_str(), target.c_str(), false)) {
            raiseAndReport(notify, L"sys.eFailedToReplace_s", restored);
            return false;
        }
        return true;
    }
    if (answer == kAnswerThird) {
        std::wstring name;
        if (!freeName(repository, folder, entry->name, name) ||
            !gMove(source.c_str(), inWorkdir(repository, joined(folder, name)).c_str(), false)) {
            reportError(notify, L"sys.eFailedToRename_s", restored);
            return false;
        }
        // Changed only after the move succeeded. The caller stages and reports this path, so it
        // must name where the item really is.
        restored = joined(folder, name);
        return true;
    }
    // No usable answer: the item stays in its slot, and nothing is reported.
    return false;
}

// Stages a restored item with the markers of its folders; a path spec of
// the restored path stages a restored folder's files as well as a single
// file. markers gets the marker files made.
bool stage(gIndex *index, const std::wstring &restored, std::vector<std::wstring> &markers)
{
    gPathSpec *spec = gPathSpecNew(restored.c_str(), 0);
    bool staged = spec && gIndexAdd(index, spec);
    gPathSpecFree(spec);
    // The steps stop at the first failure. markers may be filled even when the write then fails,
    // which is why putBack gets it.
    return staged && xIndexFixupGitkeep(index, restored.c_str(), &markers) && gIndexWrite(index);
}

// A restore that could not be staged is undone: the markers made go, the
// item goes back into its slot, which stays until a restore succeeds, and
// the index forgets what was staged.
void putBack(gRepository *repository, gIndex *index, const gTrashEntry *entry, const std::wstring &restored,
             const std::vector<std::wstring> &markers)
{
    xKeptError kept;
    // The markers go first: one inside a restored folder would otherwise travel back into the slot
    // with it and no longer be found under this path.
    for (const std::wstring &marker : markers)
        xIoUnlink(gStrtoutf8(inWorkdir(repository, marker).c_str()));
    gMove(inWorkdir(repository, restored).c_str(), xTrashFull(repository, entry->path).c_str(), false);
    // Reading the index again from disk discards what was staged in memory.
    gIndexRead(index, true);
}

} // namespace

bool gTrashMoveInto(gRepository *repository, const wchar_t *path)
{
    return xTrashMoveInto(repository, path, nullptr);
}

void xTrashDropSlot(gRepository *repository, const std::wstring &slot)
{
    dropSlot(repository, slot);
}

// The slot is given through made, if wanted. True can also mean that there was nothing to move,
// and then made is left as it was.
bool xTrashMoveInto(gRepository *repository, const wchar_t *path, std::wstring *made)
{
    if (!hasWorkdir(repository) || !path) {
        X_INVALID_ARGS(kTrashSource);
        return false;
    }
    std::wstring item = path;
    // Without this "a/b/" would give an empty name below. With it, name is "b" and orig is "a".
    while (!item.empty() && (item.back() == L'/' || item.back() == L'\\'))
        item.pop_back();
    // The item and its record must stay below the working folder.
    if (!xTrashPathIsPlain(item) || !xTrashPathStaysInside(gRepositoryWorkdir(repository), item)) {
        X_INVALID_ARGS(kTrashSource);
        return false;
    }
    std::wstring full = inWorkdir(repository, item);
    struct stat info;
    if (!xTrashLstat(full, &info)) {
        // An item that is already gone needs no trashing, so no slot is made for it.
        if (errno == ENOENT)
            return true;
        gRaiseStdErr(errno, L"%s", item.c_str());
        return false;
    }
    size_t slash = item.find_last_of(L"/\\");
    std::wstring name = slash == std::wstring::npos ? item : item.substr(slash + 1);
    // Empty for an item at the top of the working folder, which gTrashMoveBack takes as the top
    // again.
    std::wstring orig = slash == std::wstring::npos ? std::wstring() : item.substr(0, slash);
    gOid id;
    wchar_t slot[64];
    if (!gOidRand(&id) || !gOidPathFormat(slot, &id))
        return false;
    std::wstring folder = xTrashFull(repository, slot);
    if (!gDirMake(folder.c_str(), true)) {
        dropSlot(repository, slot);
        return false;
    }
    gJson *record = gJsonNewObject(nullptr);
    // The record is written before the item moves, so an item in the trash has its record from the
    // start.
    bool written = record && gJsonObjectPut(record, L"name", gJsonNewString(name.c_str())) &&
                   gJsonObjectPut(record, L"orig", gJsonNewString(orig.c_str())) &&
                   gJsonObjectPut(record, L"time", gJsonNewInt(gTimeGlobal().seconds)) &&
                   gJsonWriteFile(record, (folder + L'/' + kRecord).c_str());
    gJsonFree(record);
    if (!written || !gMove(full.c_str(), (folder + L'/' + name).c_str(), false)) {
        // If the record was not written, errno says nothing about the move, which did not take
        // place.
        if (written)
            gRaiseStdErr(errno, L"%s", item.c_str());
        dropSlot(repository, slot);
        return false;
    }
    if (made)
        *made = slot;
    // Both folders changed, so both are synced: the slot that gained the item and the parent that
    // lost it. A false from here comes after the move, so the slot is kept.
    return xIoSyncFolder(gStrtoutf8(folder.c_str())) && xIoSyncParent(gStrtoutf8(full.c_str()));
}

bool gTrashMoveTo(gRepository *repository, const gTrashEntry *entry, const wchar_t *folder, gNotify *notify)
{
    if (!hasWorkdir(repository) || !entry || !folder) {
        X_INVALID_ARGS(kTrashSource);
        return false;
    }
    std::wstring target = folder;
    while (!target.empty() && (target.back() == L'/' || target.back() == L'\\'))
        target.pop_back();
    // The target comes from a record or a caller: it must stay below the
    // working folder.
    // Neither side may pass through a symbolic link: the item would come
    // out of, or go into, a folder outside the repository.
    std::wstring source = gStrsafeW(entry->path);
    // An empty target is the working folder itself and needs no check.
    bool insideTarget = target.empty() || (xTrashPathIsPlain(target) &&
                                           xTrashPathStaysInside(gRepositoryWorkdir(repository), target + L"/"));
    if (!insideTarget || !xTrashPathIsPlain(source) || !xTrashPathStaysInside(xTrashFull(repository, L""), source)) {
        X_INVALID_ARGS(kTrashSource);
        gNotifyError(notify, L"%s", gErrorDetail());
        return false;
    }
    struct stat status;
    if (!xTrashLstat(xTrashFull(repository, source), &status)) {
        // An entry whose item has already left the trash counts as done: true, with no
        // notification.
        if (errno == ENOENT)
            return true;
        raiseAndReport(notify, L"sys.eFailedToAccess_s", source);
        return false;
    }
    // Taken before anything is moved, so failing to get it leaves both the trash and the working
    // folder as they were.
    gIndex *index = gIndexHead(repository, true);
    if (!index) {
        gSetErrorMsg(L"%s", xMessageText(L"odb.eUnableToLockWorkingCopy"));
        gNotifyError(notify, L"%s", gErrorDetail());
        return false;
    }
    bool restoredOk = false;
    std::wstring restored = joined(target, entry->name);
    if (clearWay(repository, index, target, notify)) {
        // Cleared so that raiseAndReport does not show the errno of an earlier call.
        errno = 0;
        if (!gDirMake(inWorkdir(repository, target).c_str(), true)) {
            raiseAndReport(notify, L"sys.eCannotCreateDir_s", target);
        } else if (placeItem(repository, index, entry, target, restored, notify)) {
            std::vector<std::wstring> markers;
            if (stage(index, restored, markers)) {
                // Only after staging succeeded: putBack needs the slot folder to still be there.
                pruneEmptied(repository, entry->path);
                gNotifyAction(notify, xMessageText(L"action.sReverted"), L"%s", restored.c_str());
                restoredOk = true;
            } else {
                // Notified before putBack runs, so that the user sees why staging failed and not
                // an error from the undoing.
                gNotifyError(notify, L"%s", gErrorDetail());
                putBack(repository, index, entry, restored, markers);
            }
        }
    }
    // Skipping, failing and succeeding all come through here, so the index is released once on
    // every path.
    gIndexFree(index);
    return restoredOk;
}

bool gTrashMoveBack(gRepository *repository, const gTrashEntry *entry, gNotify *notify)
{
    if (!hasWorkdir(repository) || !entry) {
        X_INVALID_ARGS(kTrashSource);
        return false;
    }
    // A restore to the recorded folder has the same checks and questions as one to a chosen
    // folder.
    return gTrashMoveTo(repository, entry, gStrsafeW(entry->orig), notify);
}

bool gTrashRemove(gRepository *repository, const gTrashEntry *entry)
{
    if (!hasWorkdir(repository) || !entry || !entry->path) {
        X_INVALID_ARGS(kTrashSource);
        return false;
    }
    std::wstring path = entry->path;
    if (!xTrashPathIsPlain(path) || !xTrashPathStaysInside(xTrashFull(repository, L""), path)) {
        X_INVALID_ARGS(kTrashSource);
        return false;
    }
    // An item already gone leaves nothing to do, and the rest of its slot
    // is not this entry's to prune.
    struct stat info;
    if (!xTrashLstat(xTrashFull(repository, path), &info))
        return true;
    if (!removeItem(xTrashFull(repository, path), info))
        return false;
    size_t slash;
    while ((slash = path.find_last_of(L'/')) != std::wstring::npos) {
        path = path.substr(0, slash);
        std::wstring full = xTrashFull(repository, path);
        // rmdir takes only an empty folder, so the record has to go first. For "ab/cd/f.txt" this
        // removes the record and "ab/cd", then tries "ab".
        xIoUnlink(gStrtoutf8((full + L'/' + kRecord).c_str()));
        // A folder that still holds something, such as another slot, ends the climb. The item
        // itself is gone, so the result stays true.
        if (rmdir(gStrtoutf8(full.c_str())) != 0)
            break;
    }
    return true;
}

bool gTrashCleanup(gRepository *repository)
{
    if (!hasWorkdir(repository)) {
        X_INVALID_ARGS(kTrashSource);
        return false;
    }
    const wchar_t *trash = gRepositoryTrash(repository);
    // A trash folder that does not exist is already clean, so that is a success.
    return !gPathDirExists(trash) || gDirRemove(trash, true, true);
}

bool gTrashPurge(gRepository *repository, unsigned days)
{
    if (!hasWorkdir(repository)) {
        X_INVALID_ARGS(kTrashSource);
        return false;
    }
    // The cast comes before the multiplication, as 50000 days are 4320000000 seconds, too many for
    // 32 bits. With 0 days the cutoff is the present, so everything trashed up to now goes.
    int64_t cutoff = gTimeGlobal().seconds - (int64_t)days * 86400;
    gTrashFind *find = gTrashFindNew(repository, nullptr, nullptr, false);
    if (!find)
        return false;
    for (bool more = gTrashFindFirst(find); more; more = gTrashFindNext(find)) {
        const gTrashEntry *entry = gTrashFindEntry(find);
        // At a time of 1000000 and 7 days the cutoff is 1000000 - 604800 = 395200: an entry of
        // 395200 goes, one of 395201 stays. A failed removal does not stop the others or change
        // the result.
        if (entry && entry->dtime.seconds <= cutoff)
            gTrashRemove(repository, entry);
    }
    gTrashFindFree(find);
    return true;
}
