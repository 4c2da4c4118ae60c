// The working copy's writer lock: shared by writers, taken alone by recovery.
#include "objects/writers.h"

#include <fcntl.h>
#include <git2.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "objects/repository.h"
#include "system/path.h"
#include "zor/error.h"
#include "zor/path.h"
#include "zor/strings.h"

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

// The reference a name leads to (itself unless symbolic); the name itself
// when it cannot be read, as after a delete.
std::string finalName(git_repository *git, const char *refname)
{
    git_reference *reference = nullptr, *resolved = nullptr;
    std::string name = refname;
    if (git_reference_lookup(&reference, git, refname) == 0 && git_reference_resolve(&resolved, reference) == 0)
        name = git_reference_name(resolved);
    git_reference_free(resolved);
    git_reference_free(reference);
    return name;
}

// Removes target + ".lock" when the write left it: the target's own inode,
// or (orphan) an empty file while the target is gone.
bool lockCleared(const std::string &target, bool orphan)
{
    std::string lock = target + ".lock";
    struct stat left, written;
    if (lstat(lock.c_str(), &left) != 0)
        return true;
    bool present = lstat(target.c_str(), &written) == 0;
    bool linked = present && written.st_ino == left.st_ino && written.st_dev == left.st_dev;
    bool abandoned = orphan && !present && S_ISREG(left.st_mode) && left.st_size == 0;
    if (!linked && !abandoned)
        return true;
    if (unlink(lock.c_str()) == 0 || errno == ENOENT)
        return true;
    gRaiseStdErr(errno, L"%s", gStrfromutf8(lock.c_str()));
    return false;
}

} // namespace

bool xWriteSettled(gRepository *repository, const char *refname, bool deleted)
{
    git_repository *git = repository && refname && refname[0] ? xRepositoryGit(repository) : nullptr;
    if (!git)
        return true;
    std::string common = git_repository_commondir(git), final = finalName(git, refname);
    return lockCleared(common + refname, deleted) && (final == refname || lockCleared(common + final, false)) &&
           lockCleared(common + "packed-refs", false);
}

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
