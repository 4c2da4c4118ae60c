// Cleanup options and the cleanup of a working copy: recovery of an
// interrupted transaction, untracked files, and the trash.

#include "common/failure.h"
#include "objects/message.h"
#include "zor/tree.h"
#include "zor/checkout.h"
#include "zor/error.h"
#include "zor/file.h"
#include "zor/index.h"
#include "zor/memory.h"
#include "zor/path.h"
#include "zor/status.h"
#include "zor/transaction.h"

namespace {

// Cleans a working copy as directed by an options record, which holds flags and owns a path spec.
// gRepositoryCleanup runs the recovery, then hands a repository that is not bare to cleanWorkdir,
// which deletes untracked files and then the trash while it holds the index; flags can turn each
// of these steps off. The notifier travels inside the path spec and hears of each file handled. A
// failed step leaves its error class behind, and that class decides whether the end is told as
// canceled or aborted.
const wchar_t kSource[] = L"trans/cleanup";
// Every status is excluded but untracked: the status list holds only files
// outside version control.
const uint32_t kUntrackedOnly = 0xFFFF0000u & ~(uint32_t)gPathSpecExcludeUntracked;

// The result is false in every case, so a caller can report and fail in one expression.
bool failWith(gNotify *notify, const wchar_t *key)
{
    // The text goes in as an argument, so a percent sign in it is not taken for a format.
    gSetErrorMsg(L"%s", xMessageText(key));
    gNotifyError(notify, L"%s", gErrorDetail());
    return false;
}

// False after a user break, which stops the removal where it is: what was
// removed before stays removed.
bool removeUntracked(gRepository *repository, gStatusList *list, bool toTrash, gNotify *notify)
{
    for (size_t i = 0; i < gStatusListLength(list); ++i) {
        if (gNotifyIsUsrbrk(notify)) {
            // The canceled class is what makes gRepositoryCleanup report a cancel instead of an
            // abort.
            gRaiseCanceled(nullptr);
            return false;
        }
        gStatusEntry *entry = gStatusListEntry(list, i);
        // Null options give no path spec to narrow the list, so this check is what keeps files
        // with another status from being deleted.
        if (gStatusEntryStatus(entry) != gStatusUntracked)
            continue;
        const wchar_t *path = gStatusEntryPath(entry);
        bool removed = toTrash ? gWorkdirDrop(repository, path) : gWorkdirUnlink(repository, path);
        if (removed) {
            gNotifyAction(notify, xMessageText(L"action.sDeleted"), L"%s", path);
            continue;
        }
        // A file that cannot be removed is reported and passed over; the loop goes on and the
        // result stays true.
        gSetErrorMsg(xMessageText(L"sys.eFailedToRemoveFile_s"), path);
        gNotifyError(notify, L"%s", gErrorDetail());
        gNotifyAction(notify, xMessageText(L"action.sFailed"), L"%s", path);
    }
    return true;
}

bool cleanWorkdir(gRepository *repository, gCleanupOpts *options, gNotify *notify)
{
    gIndex *index = gIndexHead(repository, true);
    if (!index) {
        failWith(notify, L"odb.eUnableToLockWorkingCopy");
        return false;
    }
    bool cleaned = true;
    if (gCleanupOptsIsOff(options, gCleanupSkipUntracked)) {
        gStatusList *list = gStatusListBuild(index, gCleanupOptsPaths(options));
        if (list)
            cleaned = removeUntracked(repository, list, gCleanupOptsIsOn(options, gCleanupKeepRecoverable), notify);
        else
            cleaned = failWith(notify, L"odb.eFailedToCheckStatus");
        gStatusListFree(list);
    }
    // The trash goes only when removed files need not be recoverable, and it is left alone after a
    // user break or a failed status check.
    if (cleaned && gCleanupOptsIsOff(options, gCleanupKeepRecoverable)) {
        const wchar_t *trash = gRepositoryTrash(repository);
        // A repository without a trash folder counts as cleaned.
        cleaned = !trash || !gPathDirExists(trash) || gDirRemove(trash, true, true);
        if (!cleaned)
            gNotifyError(notify, L"%s", gErrorDetail());
    }
    gIndexFree(index);
    return cleaned;
}

} // namespace

// A new record keeps removed files recoverable and lists only untracked ones. The paths pointer is
// overwritten without being freed, so a record already in use must go through gCleanupOptsDeinit
// first.
bool gCleanupOptsInit(gCleanupOpts *options)
{
    if (!options) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    options->flags = gCleanupKeepRecoverable;
    options->paths = gPathSpecNewMulti(0, nullptr, kUntrackedOnly);
    return options->paths != nullptr;
}

gCleanupOpts *gCleanupOptsNew(void)
{
    gCleanupOpts *options = (gCleanupOpts *)gCalloc(1, sizeof(gCleanupOpts));
    if (!options) {
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kSource);
        return nullptr;
    }
    if (!gCleanupOptsInit(options)) {
        gFree(options);
        return nullptr;
    }
    return options;
}

// Releases what the record owns but not the record, for one that gCleanupOptsNew did not allocate.
// Clearing the pointer keeps a second call from freeing the same path spec again.
void gCleanupOptsDeinit(gCleanupOpts *options)
{
    if (!options)
        return;
    gPathSpecFree(options->paths);
    options->paths = nullptr;
}

void gCleanupOptsFree(gCleanupOpts *options)
{
    gCleanupOptsDeinit(options);
    gFree(options);
}

int32_t gCleanupOptsFlags(const gCleanupOpts *options)
{
    if (!options) {
        X_INVALID_ARGS(kSource);
        return gCleanupKeepRecoverable;
    }
    return options->flags;
}

bool gCleanupOptsSetFlags(gCleanupOpts *options, int32_t flags)
{
    if (!options) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    options->flags = flags;
    return true;
}

bool gCleanupOptsSetOn(gCleanupOpts *options, int32_t bits)
{
    if (!options) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    options->flags |= bits;
    return true;
}

bool gCleanupOptsSetOff(gCleanupOpts *options, int32_t bits)
{
    if (!options) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    options->flags &= ~bits;
    return true;
}

// Several bits are on only when all of them are set, and off only when none is. With flags 1 and
// bits 3 both this and gCleanupOptsIsOff are false, so neither is the negation of the other.
bool gCleanupOptsIsOn(const gCleanupOpts *options, int32_t bits)
{
    return options && (options->flags & bits) == bits;
}

bool gCleanupOptsIsOff(const gCleanupOpts *options, int32_t bits)
{
    return !options || (options->flags & bits) == 0;
}

// Null options and a null or empty path are refused quietly: the result is false, but no error is
// set here.
bool gCleanupOptsAddPath(gCleanupOpts *options, const wchar_t *path)
{
    if (!options || !path || !*path)
        return false;
    return gPathSpecAdd(options->paths, path);
}

size_t gCleanupOptsPathCount(const gCleanupOpts *options)
{
    if (!options) {
        X_INVALID_ARGS(kSource);
        return 0;
    }
    return gPathSpecCount(options->paths);
}

const wchar_t *gCleanupOptsPathEntry(const gCleanupOpts *options, size_t index)
{
    if (!options) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return gPathSpecEntry(options->paths, index);
}

gPathSpec *gCleanupOptsPaths(const gCleanupOpts *options)
{
    return options ? options->paths : nullptr;
}

gNotify *gCleanupOptsNotify(const gCleanupOpts *options)
{
    return options ? gPathSpecNotify(options->paths) : nullptr;
}

bool gCleanupOptsSetNotify(gCleanupOpts *options, gNotify *notify)
{
    if (!options) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    return gPathSpecSetNotify(options->paths, notify);
}

bool gRepositoryCleanup(gRepository *repository, gCleanupOpts *options)
{
    if (!repository) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    gNotify *notify = gCleanupOptsNotify(options);
    gNotifyStart(notify, xMessageText(L"action.sCommand"), L"%s", xMessageText(L"action.sCleanup"));
    // Recovery comes before cleanWorkdir opens the index. Its result is not looked at, so the
    // cleanup goes on either way.
    if (gCleanupOptsIsOff(options, gCleanupSkipRecover))
        gTransactionRecover(repository);
    // A bare repository has no working files, so it succeeds without touching the index or the
    // trash.
    bool cleaned = gRepositoryIsBare(repository) || cleanWorkdir(repository, options, notify);
    if (cleaned)
        gNotifyDone(notify, L"%s", xMessageText(L"action.sDone"));
    else if (gErrorClass() == gErrCanceled)
        gNotifyCancel(notify, L"%s", xMessageText(L"action.sCanceled"));
    else
        gNotifyAbort(notify, L"%s", xMessageText(L"action.sAborted"));
    return cleaned;
}
