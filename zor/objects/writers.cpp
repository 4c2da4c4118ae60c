// The working copy's writer lock: shared by writers, taken alone by recovery.
#include "objects/writers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "system/path.h"
#include "zor/path.h"

namespace {

// The lock file of the repository folder, opened; -1 when it cannot be.
int openWriters(const wchar_t *gitdir)
{
    wchar_t path[G_PATH_MAX];
    if (!gitdir || !gPathBuild(path, gitdir, L"writers", nullptr))
        return -1;
    std::string narrow = xPathNarrow(path);
    return narrow.empty() ? -1 : open(narrow.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
}

} // namespace

xWriterHold::xWriterHold(gRepository *repository)
{
    const wchar_t *gitdir = repository ? gRepositoryPath(repository) : nullptr;
    fd_ = openWriters(gitdir);
    while (fd_ >= 0 && flock(fd_, LOCK_SH) != 0 && errno == EINTR) {
    }
}

xWriterHold::~xWriterHold()
{
    if (fd_ >= 0)
        close(fd_);
}

int xWritersExclusive(const wchar_t *gitdir)
{
    int fd = openWriters(gitdir);
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        fd = -1;
    }
    return fd;
}

void xWritersRelease(int fd)
{
    if (fd >= 0)
        close(fd);
}
