// Deleting selected paths (into the repository's trash) and renaming paths,
// in the working folder and in the index alike.
#include "objects/index.h"

#include <string>
#include <vector>

#include "common/failure.h"
#include "objects/message.h"
#include "zor/error.h"
#include "zor/i18n.h"
#include "zor/status.h"
#include "zor/strings.h"
#include "zor/tree.h"

namespace {

// gIndexRemove gathers its paths first, then takes them one at a time: the working item is moved
// away, the index entry dropped and the index written before the next path starts. A move that
// fails puts up the dialog of xIndexRetryOrSkip, and the button id it answers with decides whether
// the same path is tried again, left alone or ends the run. gIndexRename works from a status list
// taken before the move and carries the listed entries over to the new path.
enum { kRetry = 1, kSkip = 2, kCancel = 3 };

// A key without a message falls back to the bare key, such as "buttons.retry". The pointers are
// compared, not the text: a lookup that hands its argument back would otherwise leave the caller
// with the buffer of full, which is gone on return.
const wchar_t *dialogText(const wchar_t *key)
{
    std::wstring full = std::wstring(L"dialog.retryOrSkip.") + key;
    const wchar_t *text = xMessageText(full.c_str());
    return text == full.c_str() ? key : text;
}

// A button the dialog took belongs to the dialog; one it did not take is freed here.
bool addButton(gTaskDialog *dialog, int id, const wchar_t *key)
{
    gTaskButton *button = gTaskButtonNew(id, dialogText(key), nullptr);
    if (button && gTaskDialogAddButton(dialog, button))
        return true;
    gTaskButtonFree(button);
    return false;
}

// The paths a removal works on: the patterns themselves for exact paths,
// else the paths of the path spec's status list.
bool choosePaths(std::vector<std::wstring> &paths, gIndex *index, gPathSpec *spec)
{
    if (gPathSpecIsOn(spec, gPathSpecExactPath)) {
        for (size_t i = 0; i < gPathSpecCount(spec); ++i)
            paths.push_back(gPathSpecEntry(spec, i));
        return true;
    }
    gStatusList *list = gStatusListBuild(index, spec);
    if (!list)
        return false;
    // The paths are copied into strings, so they outlive the list freed below.
    for (size_t i = 0; i < gStatusListLength(list); ++i)
        paths.push_back(gStatusEntryPath(gStatusListEntry(list, i)));
    gStatusListFree(list);
    return true;
}

// Moves the working item away, asking while that fails; false ends the run.
bool dropAsking(gIndex *index, gNotify *notify, const wchar_t *path, bool &skipped)
{
    while (!gWorkdirDrop(index->repository, path)) {
        int answer = xIndexRetryOrSkip(notify, path);
        if (answer == kRetry)
            continue;
        // Skip, cancel and a dialog that failed (-1) all mark the path as skipped, so its index
        // entry is left alone; only cancel also ends the run.
        gNotifyAction(notify, xMessageText(L"action.sSkipped"), L"%s", path);
        skipped = true;
        return answer != kCancel;
    }
    return true;
}

bool removeEntries(gIndex *index, gNotify *notify, const wchar_t *path)
{
    // A path with no entry of its own passes the first test and still gets the directory step. The
    // entry's removal is written before that step, so it is already saved if the step fails.
    bool removed = (!gIndexEntryBypath(index, path) || gIndexRemoveEntry(index, path)) && gIndexWrite(index) &&
                   gIndexRemoveDirectory(index, path) && gIndexWrite(index);
    if (!removed) {
        gSetErrorMsg(L"%s", xMessageFormat(L"odb.eFailedToRemoveEntry_s", path));
        gNotifyAction(notify, xMessageText(L"action.sFailed"), L"%s", gErrorDetail());
    }
    return removed;
}

} // namespace

// Gives the id of the chosen button, or -1, which is no button's id, when the dialog cannot be
// made or set up.
int xIndexRetryOrSkip(gNotify *notify, const wchar_t *path)
{
    gTaskDialog *dialog = gTaskDialogNew();
    if (!dialog)
        return -1;
    bool ok = gTaskDialogSetId(dialog, L"{A95B82F4-D6F8-4CA9-A411-9FC6C67EF8BD}") &&
              gTaskDialogSetIcon(dialog, gTaskIconWarning) && gTaskDialogSetTitle(dialog, dialogText(L"title")) &&
              gTaskDialogSetInstruction(dialog, dialogText(L"instruction")) &&
              gTaskDialogSetContent(dialog, xMessageFormat(L"dialog.retryOrSkip.content_s", path)) &&
              addButton(dialog, kRetry, L"buttons.retry") && addButton(dialog, kSkip, L"buttons.skip") &&
              addButton(dialog, kCancel, L"buttons.cancel");
    int answer = ok ? gNotifyShowTaskDialog(notify, dialog) : -1;
    gTaskDialogFree(dialog);
    return answer;
}

// False is returned only for bad arguments. A cancelled or failed run returns true and is told
// apart through the notify; paths handled before it stopped stay deleted.
bool gIndexRemove(gIndex *index, gPathSpec *spec)
{
    if (!index || !index->repository || !spec) {
        X_INVALID_ARGS(L"objects/index");
        return false;
    }
    gNotify *notify = gPathSpecNotify(spec);
    gNotifyStart(notify, xMessageText(L"action.sCommand"), L"%s", xMessageText(L"action.sDelete"));
    std::vector<std::wstring> paths;
    bool complete = choosePaths(paths, index, spec);
    if (!complete)
        gNotifyError(notify, L"%s", gErrorDetail());
    for (size_t i = 0; complete && i < paths.size(); ++i) {
        const wchar_t *path = paths[i].c_str();
        bool skipped = false;
        if (!dropAsking(index, notify, path, skipped)) {
            complete = false;
        } else if (!skipped) {
            complete = removeEntries(index, notify, path);
            if (complete)
                gNotifyAction(notify, xMessageText(L"action.sDeleted"), L"%s", path);
        }
    }
    if (complete)
        gNotifyDone(notify, L"%s", xMessageText(L"action.sDone"));
    else
        gNotifyAbort(notify, L"%s", xMessageText(L"action.sAborted"));
    return true;
}

bool gIndexRename(gIndex *index, const wchar_t *oldPath, const wchar_t *newPath)
{
    if (!index || !index->repository || !oldPath || !newPath) {
        X_INVALID_ARGS(L"objects/index");
        return false;
    }
    gPathSpec *spec = gPathSpecNew(oldPath, gPathSpecExactPath | gPathSpecExcludeUntracked);
    // The list is built before the move, while the entries are still found under the old path.
    // Without a list nothing is moved.
    gStatusList *list = spec ? gStatusListBuild(index, spec) : nullptr;
    bool renamed = list && gWorkdirRename(gRepositoryWorkdir(index->repository), oldPath, newPath, false);
    size_t prefix = gStrlenW(oldPath);
    for (size_t i = 0; renamed && i < gStatusListLength(list); ++i) {
        const wchar_t *path = gStatusEntryPath(gStatusListEntry(list, i));
        // What follows the old path is kept: for "src" renamed to "lib" the prefix is 3, and
        // "src/a.c" becomes "lib" plus "/a.c". For a single file nothing follows, and the result
        // is the new path itself.
        std::wstring moved;
        if (gStrncmpW(path, oldPath, prefix) == 0)
            moved = std::wstring(newPath) + (path + prefix);
        gIndexRemoveEntry(index, path);
        gIndexAddBypath(index, moved.c_str());
    }
    gStatusListFree(list);
    gPathSpecFree(spec);
    return renamed;
}
