// Checked file calls and the syncs that make changes durable.
#include "system/io.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include <git2.h>

#include "system/fault.h"

namespace {

// Puts the system calls that change files behind checks that fail early with errno set: a null
// path, then the fault switch. The syncs also obey this process-wide flag, which when off turns
// fsync into a success that does nothing; the fault check comes first, so a sync can be made to
// fail either way. Nothing is raised or logged here.
std::atomic<bool> syncing{true};

bool writes(int flags)
{
    // O_RDONLY is zero on Linux and cannot be tested as a bit. O_CREAT counts by itself because
    // even a read-only open may then create a file.
    return (flags & (O_WRONLY | O_RDWR | O_CREAT)) != 0;
}

// A path that a conversion could not make for lack of memory.
bool missing(const char *path)
{
    if (path)
        return false;
    errno = ENOMEM;
    return true;
}

} // namespace

int xIoOpen(const char *path, int flags, mode_t mode)
{
    if (missing(path) || (writes(flags) && xFaultFile()))
        return -1;
    return open(path, flags, mode);
}

bool xIoWrite(int fd, const void *bytes, size_t n)
{
    // One check covers the whole buffer, however many writes it takes.
    if (xFaultFile())
        return false;
    const char *next = static_cast<const char *>(bytes);
    while (n > 0) {
        ssize_t done = write(fd, next, n);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            // A write of zero bytes sets no errno and would repeat forever, so it is reported as a
            // full disk.
            if (done == 0)
                errno = ENOSPC;
            return false;
        }
        next += done;
        n -= static_cast<size_t>(done);
    }
    return true;
}

int xIoRename(const char *from, const char *to)
{
    return missing(from) || missing(to) || xFaultFile() ? -1 : rename(from, to);
}

int xIoUnlink(const char *path)
{
    return missing(path) || xFaultFile() ? -1 : unlink(path);
}

int xIoTruncate(int fd, off_t size)
{
    return xFaultFile() ? -1 : ftruncate(fd, size);
}

bool xIoSyncing()
{
    return syncing.load(std::memory_order_relaxed);
}

void xIoSetSyncing(bool on)
{
    syncing.store(on);
    // Objects, references and the index written by libgit2 are synced, with
    // their folders, before they are renamed into place.
    git_libgit2_opts(GIT_OPT_ENABLE_FSYNC_GITDIR, on ? 1 : 0);
}

bool xIoSync(int fd)
{
    if (xFaultFile())
        return false;
    return !xIoSyncing() || fsync(fd) == 0;
}

bool xIoSyncFile(FILE *file)
{
    // fsync only covers what the kernel has, so the C library's buffer goes first, even with
    // syncing off.
    if (!file || fflush(file) != 0)
        return false;
    return xIoSync(fileno(file));
}

bool xIoSyncFolder(const char *folder)
{
    if (missing(folder) || xFaultFile())
        return false;
    if (!xIoSyncing())
        return true;
    int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool synced = fsync(fd) == 0;
    // close may overwrite the errno of a failed fsync.
    int errnum = errno;
    close(fd);
    errno = errnum;
    return synced;
}

bool xIoSyncParent(const char *path)
{
    if (missing(path))
        return false;
    std::string folder = path;
    // Trailing slashes go first, so "/a/b/" gives "/a" and not "/a/b". A bare "name" gives "." and
    // "/name" gives "/".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : folder.substr(0, slash);
    return xIoSyncFolder(folder.c_str());
}
