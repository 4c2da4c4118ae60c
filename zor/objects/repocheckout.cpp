// Making a working copy from a server: an empty folder, a new repository
// whose "origin" is the server, the server's branches fetched, and the
// branch checked out.
#include "objects/repository.h"

#include <cerrno>
#include <string>

#include "common/failure.h"
#include "objects/message.h"
#include "zor/branch.h"
#include "zor/checkout.h"
#include "zor/error.h"
#include "zor/file.h"
#include "zor/notify.h"
#include "zor/path.h"
#include "zor/remote.h"
#include "zor/strings.h"
#include "zor/switch.h"

namespace {

const wchar_t kSource[] = L"objects/repository";

enum { kRetry = 1, kForce = 2, kCancel = 3 };

const wchar_t *dialogText(const wchar_t *key)
{
    std::wstring full = std::wstring(L"dialog.forceCheckout.") + key;
    return xMessageText(full.c_str());
}

int askForce(gNotify *notify, const wchar_t *folder)
{
    gTaskDialog *dialog = notify ? gTaskDialogNew() : nullptr;
    if (!dialog)
        return -1;
    bool ok = gTaskDialogSetId(dialog, L"{4670FC7D-DBAB-4A28-89E1-5845B0B25D26}") &&
              gTaskDialogSetIcon(dialog, gTaskIconWarning) && gTaskDialogSetTitle(dialog, dialogText(L"title")) &&
              gTaskDialogSetInstruction(dialog, dialogText(L"instruction")) &&
              gTaskDialogSetContent(dialog, xMessageFormat(L"dialog.forceCheckout.content_s", folder));
    const wchar_t *keys[] = {L"buttons.retry", L"buttons.force", L"buttons.cancel"};
    for (int id = kRetry; ok && id <= kCancel; ++id) {
        gTaskButton *button = gTaskButtonNew(id, dialogText(keys[id - 1]), nullptr);
        ok = button && gTaskDialogAddButton(dialog, button);
        if (button && !ok)
            gTaskButtonFree(button);
    }
    int answer = ok ? gNotifyShowTaskDialog(notify, dialog) : -1;
    gTaskDialogFree(dialog);
    return answer;
}

bool ready(const wchar_t *folder)
{
    return !gPathFileExists(folder) && (!gPathExists(folder) || gPathDirEmpty(folder));
}

// An empty or missing folder, asking the user while files are in it.
bool prepareFolder(const wchar_t *folder, gNotify *notify)
{
    while (!ready(folder)) {
        switch (askForce(notify, folder)) {
        case kRetry:
            break;
        case kForce:
            if (gDrop(folder))
                return true;
            gRaiseStdErr(errno, L"%s", xMessageFormat(L"sys.eFailedToDelete_s", folder));
            return false;
        case kCancel:
            gRaiseCanceled(nullptr);
            return false;
        default:
            gRaiseAlreadyExists(L"%s", xMessageFormat(L"odb.eNotEmptyDir_s", folder));
            return false;
        }
    }
    return true;
}

// The new repository with its remote and the server's branches; false
// with the failure raised (and logged, except for the fetch's own).
bool createFromServer(gRepository *repository, const wchar_t *url)
{
    gRemote *remote = gRemoteCreate(repository, url);
    if (!remote) {
        X_LOG_FAILURE(kSource);
        return false;
    }
    bool made = gRemoteFetchBranches(remote, nullptr, true, true);
    if (made && !gBranchSetTracking(repository, L"master", gRemoteName(remote))) {
        X_LOG_FAILURE(kSource);
        made = false;
    }
    gRemoteClose(remote);
    return made;
}

} // namespace

bool gRepositoryCheckout(const wchar_t *url, const wchar_t *folder, const wchar_t *branch, const gOid *revision,
                         gCheckoutOpts *options)
{
    if (!url || !folder)
        return X_INVALID_ARGS(kSource);
    if (!branch || gStrcasesameW(branch, L"HEAD"))
        branch = L"master";
    gNotify *notify = options ? gCheckoutOptsNotify(options) : nullptr;
    gNotifyStart(notify, xMessageText(L"action.sCommand"), L"%s",
                 xMessageFormat(L"action.sCheckout_s_s_s", url, branch, revision ? gOidToShortStr(revision) : L"HEAD"));
    if (!prepareFolder(folder, notify)) {
        X_LOG_FAILURE(kSource);
        gNotifyOops(notify, L"%s", xMessageText(L"odb.eFailedToCreateWorkingCopy"));
        return false;
    }
    gRepository *repository = gRepositoryInit(folder, false);
    if (!repository)
        X_LOG_FAILURE(kSource);
    bool created = repository && createFromServer(repository, url);
    bool checkedOut = created && gBranchCheckout(repository, branch, revision, options);
    gRepositoryFree(repository);
    if (checkedOut) {
        gNotifyDone(notify, L"%s", xMessageText(L"action.sDone"));
        return true;
    }
    {
        // The folder was missing or empty: what is in it now is the
        // checkout's, also when its repository is not one yet.
        xKeptError kept;
        if (!gRepositoryDestroy(folder))
            gDirRemove(folder, true, true);
    }
    if (!created)
        gNotifyOops(notify, L"%s", xMessageText(L"odb.eFailedToCreateWorkingCopy"));
    return false;
}
