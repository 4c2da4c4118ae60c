// The server's hold on its root folder.
#include "network/serverroot.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "common/failure.h"
#include "common/utf8.h"
#include "objects/repository.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/strings.h"

namespace {

// Claims the root folder for one process through a file lock, then clears leftovers below the
// repositories folder. The walk goes two levels down, owners and then their entries, deleting what
// was set aside and dropping stale reference locks from the other folders. It must come after the
// lock is taken, since before that a lock file could belong to a live writer. The locked
// descriptor stays open in shared state until the release.
const wchar_t kSource[] = L"network/serverroot";
int heldRoot = -1;

std::string xNarrow(const wchar_t *text)
{
    // Text that cannot be converted becomes an empty string.
    char *utf8 = gStrduptoutf8(text);
    std::string narrow = utf8 ? utf8 : "";
    gFree(utf8);
    return narrow;
}

// Takes the error number as an argument because cleanup before the call may overwrite errno.
bool xRefused(const wchar_t *setting, const wchar_t *folder, int error, const wchar_t *what)
{
    gRaiseStdErr(error, L"%s %s: %s (%hs)", setting, folder, what, std::strerror(error));
    xLogFailure(kSource, __LINE__, gLogSrv);
    return false;
}

// Whether a file can be made and removed in the folder.
bool xWritable(const wchar_t *setting, const wchar_t *folder)
{
    // mkstemp replaces the six X in place, so the string afterwards holds the real name that
    // unlink needs.
    std::string probe = xNarrow(folder) + "/.zor-write-probe-XXXXXX";
    int fd = mkstemp(&probe[0]);
    if (fd < 0)
        return xRefused(setting, folder, errno, L"cannot be written");
    close(fd);
    unlink(probe.c_str());
    return true;
}

bool xIsLockFile(const std::filesystem::path &path)
{
    // "main.lock" matches; a file named just ".lock" does not, as it has no extension.
    return path.extension() == ".lock";
}

// What a delete whose removal failed left of a repository.
bool xIsSetAside(const std::filesystem::path &path)
{
    return path.filename().string().rfind(xNarrow(xRepositorySetAside), 0) == 0;
}

} // namespace

bool xServerHoldRoot(const wchar_t *root, const wchar_t *repos)
{
    // Close-on-exec matters: a program started by the server would otherwise inherit the
    // descriptor and keep the lock after the server ends.
    int fd = open(xNarrow(root).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return xRefused(L"path.root", root, errno, L"cannot be opened");
    // Fails at once instead of waiting. The kernel drops the lock when its holder dies, so a crash
    // leaves nothing to clear.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        close(fd);
        return xRefused(L"path.root", root, error, L"another server runs on it");
    }
    // Stored before the write checks so that the release can undo the hold.
    heldRoot = fd;
    if (!xWritable(L"path.root", root) || !xWritable(L"path.repos", repos)) {
        xServerReleaseRoot();
        return false;
    }
    std::error_code failed;
    // Errors go to the code instead of being thrown: a failed walk ends the clearing, but the root
    // stays held.
    for (std::filesystem::directory_iterator owners(xNarrow(repos), failed), end; !failed && owners != end;
         owners.increment(failed)) {
        // Separate for each owner, so one unreadable entry does not end the outer walk.
        std::error_code skipped;
        for (std::filesystem::directory_iterator names(owners->path(), skipped); !skipped && names != end;
             names.increment(skipped)) {
            if (xIsSetAside(names->path())) {
                std::error_code ignored;
                // What cannot be removed now is tried again at the next hold.
                std::filesystem::remove_all(names->path(), ignored);
                continue;
            }
            const wchar_t *folder = gStrfromutf8(names->path().c_str());
            if (folder && names->is_directory(skipped))
                xRepositoryDropStaleLocks(folder);
        }
    }
    return true;
}

void xServerReleaseRoot(void)
{
    if (heldRoot >= 0)
        close(heldRoot);
    // Makes a repeated release do nothing.
    heldRoot = -1;
}

void xRepositoryDropStaleLocks(const wchar_t *folder)
{
    std::filesystem::path repository = xNarrow(folder);
    std::error_code ignored;
    for (const char *top : {"HEAD.lock", "packed-refs.lock", "config.lock"})
        std::filesystem::remove(repository / top, ignored);
    std::error_code failed;
    // Reference names can nest, as in "refs/heads/a/b.lock", hence the recursive walk.
    for (std::filesystem::recursive_directory_iterator refs(repository / "refs", failed), end;
         !failed && refs != end; refs.increment(failed))
        if (xIsLockFile(refs->path()) && refs->is_regular_file(ignored))
            std::filesystem::remove(refs->path(), ignored);
}
