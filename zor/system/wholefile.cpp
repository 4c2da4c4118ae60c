// Whole-file writes through a sibling file, and reads of private files.
#include "system/wholefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "system/io.h"
#include "system/path.h"
#include "zor/error.h"

namespace {

std::atomic<unsigned> siblings{0};

bool failed(int errnum, const wchar_t *path)
{
    gRaiseStdErr(errnum, L"%s", path ? path : L"");
    return false;
}

// Writes the bytes durably into a new file beside the target; its name, or
// empty with errno set.
std::string writeSibling(const std::string &target, const std::string &bytes, mode_t mode)
{
    std::string sibling = target + ".new-" + std::to_string(getpid()) + "-" + std::to_string(siblings.fetch_add(1));
    int fd = xIoOpen(sibling.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return std::string();
    bool written = xIoWrite(fd, bytes.data(), bytes.size()) && xIoSync(fd);
    int errnum = errno;
    close(fd);
    if (written)
        return sibling;
    unlink(sibling.c_str());
    errno = errnum;
    return std::string();
}

// Puts the sibling in place by rename (replacing) or by link (only when
// the target is missing), then removes what is left of the sibling.
bool install(const wchar_t *path, const std::string &bytes, mode_t mode, bool replace)
{
    std::string target = path ? xPathNarrow(path) : std::string();
    if (target.empty())
        return failed(path ? EILSEQ : EINVAL, path);
    std::string sibling = writeSibling(target, bytes, mode);
    if (sibling.empty())
        return failed(errno, path);
    int rc = replace ? xIoRename(sibling.c_str(), target.c_str()) : link(sibling.c_str(), target.c_str());
    int errnum = errno;
    if (rc != 0 || !replace)
        unlink(sibling.c_str());
    if (rc != 0)
        return failed(errnum, path);
    xIoSyncParent(target.c_str());
    return true;
}

} // namespace

bool xFileReplace(const wchar_t *path, const std::string &bytes, mode_t mode)
{
    return install(path, bytes, mode, true);
}

bool xFileCreate(const wchar_t *path, const std::string &bytes, mode_t mode)
{
    return install(path, bytes, mode, false);
}

bool xFileReadPrivate(const wchar_t *path, std::string &bytes, bool &found)
{
    found = false;
    bytes.clear();
    std::string narrow = path ? xPathNarrow(path) : std::string();
    if (narrow.empty())
        return failed(path ? EILSEQ : EINVAL, path);
    int fd = open(narrow.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 && errno == ELOOP) { // a link in place of the file
        gRaisePermissionDenied(L"%s", path);
        return false;
    }
    if (fd < 0)
        return errno == ENOENT || failed(errno, path);
    struct stat info;
    bool safe = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
                (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
    char block[4096];
    ssize_t n = 0;
    while (safe && (n = read(fd, block, sizeof block)) != 0) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        bytes.append(block, static_cast<size_t>(n));
    }
    int errnum = errno;
    close(fd);
    if (!safe) {
        bytes.clear();
        gRaisePermissionDenied(L"%s", path);
        return false;
    }
    if (n < 0)
        return failed(errnum, path);
    found = true;
    return true;
}
