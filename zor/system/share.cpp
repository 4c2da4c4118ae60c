// Shared-mode files. The sharing flags become advisory locks on the open
// file description: denying others reading takes an exclusive lock, denying
// only writing a shared one. Locks belong to the description, so two openers
// in one process exclude each other as two processes do.
#include "system/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include "common/failure.h"
#include "system/io.h"
#include "system/path.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/strings.h"
#include "zor/time.h"

namespace {

const wchar_t kSource[] = L"system/share";

const int kWaitAttempts = 5;
const uint32_t kWaitPauseMs = 100;

int xLockOperation(int flags)
{
    switch (flags) {
    case G_SHARE_READ:
        return LOCK_SH;
    case G_SHARE_READWRITE:
        return 0;
    default:
        return LOCK_EX;
    }
}

bool xRefusedByOther(int errnum)
{
    return errnum == EAGAIN || errnum == EACCES || errnum == EEXIST || errnum == EWOULDBLOCK;
}

// Open flags of a C mode text; truncation is left to the caller so that it
// happens only once the lock is held.
int xOpenFlags(const std::string &mode, bool &truncate)
{
    bool plus = mode.find('+') != std::string::npos;
    truncate = false;
    switch (mode.empty() ? 'r' : mode[0]) {
    case 'w':
        truncate = true;
        return (plus ? O_RDWR : O_WRONLY) | O_CREAT;
    case 'a':
        return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    default:
        return plus ? O_RDWR : O_RDONLY;
    }
}

// A holder that removes the file while holding it leaves a lock on an inode
// that the path no longer names; such an open must start again.
bool xStillAtPath(int fd, const std::string &path)
{
    struct stat held, named;
    return fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// The descriptor, locked as the flags ask; -1 with errno set.
int xOpenLocked(const std::string &path, int openFlags, int lockOperation)
{
    for (;;) {
        int fd = xIoOpen(path.c_str(), openFlags | O_CLOEXEC, 0666);
        if (fd < 0)
            return -1;
        if (lockOperation == 0)
            return fd;
        if (flock(fd, lockOperation | LOCK_NB) != 0) {
            int errnum = errno;
            close(fd);
            errno = errnum;
            return -1;
        }
        if (xStillAtPath(fd, path))
            return fd;
        close(fd);
    }
}

gShare *xShareFail(int errnum, const wchar_t *path)
{
    if (xRefusedByOther(errnum))
        gRaiseLocked(L"%s", path);
    else
        gRaiseStdErr(errnum, L"%s", path);
    return NULL;
}

} // namespace

gShare *gShareOpen(const wchar_t *path, const wchar_t *mode, int flags)
{
    if (!path || !mode) {
        X_INVALID_ARGS(kSource);
        return NULL;
    }
    std::string narrowMode = xPathNarrow(mode);
    std::string narrowPath = xPathNarrow(xPathSlashed(path).c_str());
    bool truncate = false;
    int openFlags = xOpenFlags(narrowMode, truncate);
    int fd = xOpenLocked(narrowPath, openFlags, xLockOperation(flags));
    if (fd < 0)
        return xShareFail(errno, path);
    if (truncate && xIoTruncate(fd, 0) != 0) {
        int errnum = errno;
        close(fd);
        return xShareFail(errnum, path);
    }
    gShare *share = static_cast<gShare *>(gCalloc(1, sizeof(gShare)));
    if (!share) {
        close(fd);
        X_NO_MEMORY(kSource);
        return NULL;
    }
    share->file = fdopen(fd, narrowMode.c_str());
    if (narrowMode.find('D') != std::string::npos && share->file)
        share->deletePath = gStrdupA(narrowPath.c_str());
    if (!share->file || (narrowMode.find('D') != std::string::npos && !share->deletePath)) {
        int errnum = share->file ? ENOMEM : errno;
        if (share->file)
            fclose(share->file);
        else
            close(fd);
        gFree(share);
        return xShareFail(errnum, path);
    }
    return share;
}

gShare *gShareWait(const wchar_t *path, const wchar_t *mode, int flags)
{
    for (int attempt = 1;; ++attempt) {
        gShare *share = gShareOpen(path, mode, flags);
        if (share || gErrorClass() != gErrLocked)
            return share;
        gMilliSleep(kWaitPauseMs);
        if (attempt == kWaitAttempts)
            return NULL;
    }
}

void gShareClose(gShare *share)
{
    if (!share)
        return;
    // Unlinking before the lock goes away keeps a waiting opener from taking
    // a file that is about to vanish; it re-checks the path after locking.
    if (share->deletePath)
        xIoUnlink(share->deletePath);
    if (share->file)
        fclose(share->file);
    gFree(share->deletePath);
    gFree(share);
}

FILE *gShareFile(gShare *share)
{
    return share ? share->file : NULL;
}

size_t gShareRead(gShare *share, void *buffer, size_t n)
{
    return X_MISSING(share && share->file, kSource) ? 0 : gFileRead(share->file, buffer, n);
}

size_t gShareWrite(gShare *share, const void *bytes, size_t n)
{
    return X_MISSING(share && share->file, kSource) ? 0 : gFileWrite(share->file, bytes, n);
}

bool gShareFlush(gShare *share)
{
    return !X_MISSING(share && share->file, kSource) && gFileFlush(share->file);
}

bool gShareEOF(gShare *share)
{
    return X_MISSING(share && share->file, kSource) || gFileEOF(share->file);
}

bool gShareError(gShare *share)
{
    return X_MISSING(share && share->file, kSource) || gFileError(share->file);
}

int64_t gShareTell(gShare *share)
{
    return X_MISSING(share && share->file, kSource) ? -1 : gFileTell(share->file);
}

bool gShareSeek(gShare *share, int64_t offset, int origin)
{
    return !X_MISSING(share && share->file, kSource) && gFileSeek(share->file, offset, origin);
}

bool gShareRewind(gShare *share)
{
    return !X_MISSING(share && share->file, kSource) && gFileRewind(share->file);
}

bool gShareTruncate(gShare *share, int64_t size)
{
    return !X_MISSING(share && share->file, kSource) && gFileTruncate(share->file, size);
}

uint64_t gShareSize(gShare *share)
{
    return X_MISSING(share && share->file, kSource) ? 0 : gFileSize(share->file);
}

int gSharePrintfA(gShare *share, const char *format, ...)
{
    if (X_MISSING(share && share->file, kSource))
        return 0;
    va_list args;
    va_start(args, format);
    int result = xFileVprintfA(share->file, format, args);
    va_end(args);
    return result;
}

int gSharePrintfW(gShare *share, const wchar_t *format, ...)
{
    if (X_MISSING(share && share->file, kSource))
        return 0;
    va_list args;
    va_start(args, format);
    int result = xFileVprintfW(share->file, format, args);
    va_end(args);
    return result;
}
