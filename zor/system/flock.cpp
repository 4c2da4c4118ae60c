// Lock files: ".<name>.glck" beside the guarded file, held open without
// sharing, holding the guarded file's bytes from the moment the lock was
// taken so that an interrupted change can be undone or recovered.
#include "zor/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <cerrno>
#include "common/failure.h"
#include "system/file.h"
#include "system/io.h"
#include "system/flock.h"
#include "system/path.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/strings.h"

namespace {

const wchar_t kSource[] = L"system/flock";
const size_t kPiece = 1024;

std::wstring xLockPathOf(const wchar_t *guarded)
{
    std::wstring path = xPathSlashed(guarded);
    size_t separator = path.rfind(L'/');
    size_t nameStart = separator == std::wstring::npos ? 0 : separator + 1;
    return path.substr(0, nameStart) + L"." + path.substr(nameStart) + L".glck";
}

bool xUnlink(const std::wstring &path)
{
    return xIoUnlink(xPathNarrow(path.c_str()).c_str()) == 0;
}

// The guarded file's status, or a zeroed one when it does not exist.
struct stat xGuardedStatus(const wchar_t *guarded)
{
    struct stat info;
    if (lstat(xPathNarrow(guarded).c_str(), &info) != 0)
        memset(&info, 0, sizeof info);
    return info;
}

bool xSameStatus(const struct stat &a, const struct stat &b)
{
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// Makes a folder entry's creation, rename or removal durable; a failure is
// logged, since the releases that call it have no result to carry it.
void xSyncFolderOf(const std::wstring &path)
{
    if (!xIoSyncParent(xPathNarrow(path.c_str()).c_str())) {
        gRaiseStdErr(errno, L"%s", path.c_str());
        X_LOG_FAILURE(kSource);
    }
}

// Copies every byte of source into destination; on a read or write error the
// destination is left empty.
bool xCopyShare(gShare *destination, gShare *source)
{
    gShareTruncate(destination, 0);
    gShareRewind(destination);
    gShareRewind(source);
    char piece[kPiece];
    while (!gShareEOF(source)) {
        size_t n = gShareRead(source, piece, sizeof piece);
        if (gShareError(source) || gShareWrite(destination, piece, n) != n) {
            gShareTruncate(destination, 0);
            gShareRewind(source);
            return false;
        }
    }
    if (!gShareFlush(destination))
        return false;
    gShareRewind(destination);
    gShareRewind(source);
    return true;
}

bool xFillBackup(gFlock *lock)
{
    gShare *guarded = gShareOpen(lock->origPath, L"rb", G_SHARE_READ);
    if (!guarded)
        return gErrorClass() == gErrNotFound;
    bool copied = xCopyShare(lock->share, guarded);
    gShareClose(guarded);
    // The copy must be on disk before the guarded file changes: after a
    // power loss a lock file with a partial copy would restore it wrongly.
    if (copied && !xIoSyncFile(gShareFile(lock->share))) {
        gRaiseStdErr(errno, L"%s", lock->lockPath);
        return false;
    }
    return copied;
}

void xFlockFree(gFlock *lock)
{
    gFree(lock->lockPath);
    gFree(lock->origPath);
    gFree(lock);
}

// Makes the guarded file's present content durable; a missing file has
// nothing to sync (its removal is a folder entry). False, logged, when the
// sync failed.
bool xSyncGuarded(const wchar_t *guarded)
{
    int fd = xIoOpen(xPathNarrow(guarded).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    bool synced = xIoSync(fd);
    int errnum = errno;
    close(fd);
    if (!synced) {
        gRaiseStdErr(errnum, L"%s", guarded);
        X_LOG_FAILURE(kSource);
    }
    return synced;
}

// Removes the lock file while it is still held, so that nobody can take a
// lock on it between the delete and the close. When the guarded file
// changed under the lock, its new content is made durable first and the
// removal after it: a lock file that came back after a power loss would put
// the old content back over the new. The copy is emptied before the
// removal, so that a lock file which could not be removed restores nothing
// either: empty and newer than the guarded file, recovery passes it over.
void xCloseAndDelete(gFlock *lock)
{
    bool changed = !xSameStatus(lock->guarded, xGuardedStatus(lock->origPath));
    if (changed)
        xSyncGuarded(lock->origPath);
    gShareTruncate(lock->share, 0);
    bool deleted = xUnlink(lock->lockPath);
    gShareClose(lock->share);
    lock->share = NULL;
    if (deleted && changed)
        xSyncFolderOf(lock->lockPath);
}

bool xLater(const struct timespec &a, const struct timespec &b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// True when the guarded file starts with every byte of the copy.
bool xCopyIsPrefix(gShare *copy, const std::wstring &guardedPath)
{
    gShare *guarded = gShareOpen(guardedPath.c_str(), L"rb", G_SHARE_READ);
    if (!guarded)
        return false;
    char ours[kPiece], theirs[kPiece];
    bool prefix = true;
    gShareRewind(copy);
    while (prefix && !gShareEOF(copy)) {
        size_t n = gShareRead(copy, ours, sizeof ours);
        prefix = !gShareError(copy) && gShareRead(guarded, theirs, n) == n && memcmp(ours, theirs, n) == 0;
    }
    gShareRewind(copy);
    gShareClose(guarded);
    return prefix;
}

// A lock is taken in two steps, the lock file truncated and then filled
// with the copy, so a crash between them leaves an empty or partial copy.
// The guarded file only changes once the copy is complete: a guarded file
// not changed since the lock file was written needs no restore, and
// restoring it from such a copy would destroy it.
bool xChangedSinceLocked(gShare *copy, const std::wstring &guardedPath, const std::wstring &lockPath)
{
    struct stat guarded, lock;
    if (!gFileStatW(guardedPath.c_str(), &guarded) || !gFileStatW(lockPath.c_str(), &lock))
        return true;
    if (xLater(guarded.st_mtim, lock.st_mtim))
        return true;
    if (xLater(lock.st_mtim, guarded.st_mtim))
        return false;
    // Written within one clock tick: only a copy that the guarded file no
    // longer begins with tells of a change.
    return !xCopyIsPrefix(copy, guardedPath);
}

// Puts the copy back over the guarded file, or deletes the guarded file
// when the copy is empty (it did not exist when locked); the restored bytes
// are on disk before the lock file may go.
bool xRestore(gShare *copy, const std::wstring &guardedPath)
{
    if (gShareSize(copy) == 0) {
        if (xUnlink(guardedPath) || errno == ENOENT)
            return true;
        gRaiseStdErr(errno, L"%s", guardedPath.c_str());
        return false;
    }
    gShare *guarded = gShareOpen(guardedPath.c_str(), L"w+b", G_SHARE_NONE);
    if (!guarded)
        return false;
    bool restored = xCopyShare(guarded, copy);
    if (restored && !xIoSyncFile(gShareFile(guarded))) {
        gRaiseStdErr(errno, L"%s", guardedPath.c_str());
        restored = false;
    }
    gShareClose(guarded);
    return restored;
}

gShare *xOpenLeftLock(const wchar_t *guarded, const std::wstring &lockPath)
{
    gShare *share = gShareOpen(lockPath.c_str(), L"rb", G_SHARE_NONE);
    if (!share && gErrorClass() == gErrLocked)
        gRaiseLocked(L"%s", guarded);
    return share;
}

} // namespace

gFlock *gFlockOpen(const wchar_t *path, bool backup)
{
    if (X_MISSING(path, kSource))
        return NULL;
    gFlock *lock = static_cast<gFlock *>(gCalloc(1, sizeof(gFlock)));
    if (lock) {
        lock->origPath = gStrdupW(xPathSlashed(path).c_str());
        lock->lockPath = gStrdupW(xLockPathOf(path).c_str());
    }
    if (!lock || !lock->origPath || !lock->lockPath) {
        if (lock)
            xFlockFree(lock);
        X_NO_MEMORY(kSource);
        return NULL;
    }
    lock->guarded = xGuardedStatus(lock->origPath);
    lock->share = gShareWait(lock->lockPath, L"w+b", G_SHARE_NONE);
    if (!lock->share) {
        gRaiseLocked(L"%s", path);
        gLogReport(kSource, __LINE__, gLogDebug, gLogZor, L"%s", gErrorDetail());
        xFlockFree(lock);
        return NULL;
    }
    if (backup && !xFillBackup(lock)) {
        X_LOG_FAILURE(kSource);
        xCloseAndDelete(lock);
        xFlockFree(lock);
        return NULL;
    }
    return lock;
}

bool xFlockSettle(gFlock *lock)
{
    if (X_MISSING(lock ? lock->share : NULL, kSource))
        return false;
    if (!xSyncGuarded(lock->origPath) || !gShareTruncate(lock->share, 0) ||
        !xIoSyncFile(gShareFile(lock->share))) {
        gRaiseStdErr(errno, L"%s", lock->lockPath);
        X_LOG_FAILURE(kSource);
        return false;
    }
    return true;
}

void gFlockClose(gFlock *lock)
{
    if (!lock)
        return;
    xCloseAndDelete(lock);
    xFlockFree(lock);
}

const wchar_t *gFlockOrigPath(gFlock *lock)
{
    if (X_MISSING(lock, kSource))
        return NULL;
    return lock->origPath;
}

const wchar_t *gFlockLockPath(gFlock *lock)
{
    if (X_MISSING(lock, kSource))
        return NULL;
    return lock->lockPath;
}

bool gFlockUndo(gFlock *lock)
{
    if (X_MISSING(lock ? lock->share : NULL, kSource))
        return false;
    return xRestore(lock->share, lock->origPath);
}

bool gFlockRecover(const wchar_t *path)
{
    if (X_MISSING(path, kSource))
        return false;
    std::wstring lockPath = xLockPathOf(path);
    gShare *left = xOpenLeftLock(path, lockPath);
    if (!left)
        return false;
    std::wstring guardedPath = xPathSlashed(path);
    // A copy is applied at most once: once the guarded file holds it again
    // the lock file goes, or a later recovery would undo newer work.
    bool recovered = !xChangedSinceLocked(left, guardedPath, lockPath) || xRestore(left, guardedPath);
    bool deleted = recovered && xUnlink(lockPath);
    if (recovered && !deleted)
        gRaiseStdErr(errno, L"%s", lockPath.c_str());
    gShareClose(left);
    if (deleted)
        xSyncFolderOf(lockPath);
    return deleted;
}

gShare *xFlockOpenLeft(const wchar_t *guarded)
{
    return X_MISSING(guarded, kSource) ? NULL : xOpenLeftLock(guarded, xLockPathOf(guarded));
}

bool gFlockPurge(const wchar_t *path)
{
    if (X_MISSING(path, kSource))
        return false;
    std::wstring lockPath = xLockPathOf(path);
    gShare *left = xOpenLeftLock(path, lockPath);
    if (!left)
        return !gPathExists(lockPath.c_str());
    bool deleted = xUnlink(lockPath);
    if (!deleted)
        gRaiseStdErr(errno, L"%s", lockPath.c_str());
    gShareClose(left);
    return deleted;
}
