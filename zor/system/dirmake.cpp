// Creating, clearing and removing folders.
#include "zor/file.h"

#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include "common/failure.h"
#include "system/io.h"
#include "system/path.h"
#include "zor/error.h"

namespace {

const wchar_t kSource[] = L"system/dir";

bool xFailStd(int errnum, const std::wstring &path)
{
    gRaiseStdErr(errnum, L"%s", path.c_str());
    X_LOG_FAILURE(kSource);
    return false;
}

// Deletes a file even when it is read-only; a symbolic link is deleted
// itself, never changed through.
bool xUnlinkFile(const std::wstring &path)
{
    std::string narrow = xPathNarrow(path.c_str());
    struct stat info;
    if (lstat(narrow.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        chmod(narrow.c_str(), S_IRUSR | S_IWUSR);
    return xIoUnlink(narrow.c_str()) == 0;
}

bool xRemoveEntry(const wchar_t *folder, const gDirent *entry, bool recurse, bool files)
{
    wchar_t path[G_PATH_MAX];
    gPathBuild(path, folder, entry->name, NULL);
    if (gDirentIsDir(entry))
        return !recurse || gDirRemove(path, recurse, files);
    if (!files)
        return true;
    return xUnlinkFile(path) || xFailStd(errno, path);
}

} // namespace

bool gDirMake(const wchar_t *path, bool parents)
{
    if (!path)
        return false;
    std::wstring whole = xPathSlashed(path);
    if (parents) {
        for (size_t i = 1; i < whole.size(); ++i) {
            if (whole[i] != L'/' || whole[i - 1] == L'/')
                continue;
            std::string prefix = xPathNarrow(whole.substr(0, i).c_str());
            if (mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST && errno != EACCES)
                return xFailStd(errno, whole.substr(0, i));
        }
    }
    // A denied creation of the folder itself is a failure: it does not exist.
    std::string narrow = xPathNarrow(whole.c_str());
    if (mkdir(narrow.c_str(), 0777) != 0 && errno != EEXIST)
        return xFailStd(errno, whole);
    return true;
}

bool gMkPath(const wchar_t *path)
{
    if (!path)
        return false;
    if (gPathDirExists(path))
        return true;
    wchar_t parent[G_PATH_MAX];
    // A path without a separator, or one right below the root, has no parent
    // to make.
    if (gPathRemoveLast(parent, path) && parent[0] && !gMkPath(parent))
        return false;
    mkdir(xPathNarrow(xPathSlashed(path).c_str()).c_str(), 0777);
    return gPathDirExists(path);
}

bool gDirRemove(const wchar_t *path, bool recurse, bool files)
{
    if (!path)
        return false;
    std::wstring folder = xPathSlashed(path);
    std::string narrow = xPathNarrow(folder.c_str());
    if (!recurse && !files)
        return rmdir(narrow.c_str()) == 0 || errno == ENOENT;
    struct stat info;
    if (lstat(narrow.c_str(), &info) != 0)
        return errno == ENOENT || xFailStd(errno, folder);
    // A link to a folder is removed as a link: listing it would empty the
    // folder it points to.
    if (S_ISLNK(info.st_mode))
        return xIoUnlink(narrow.c_str()) == 0 || xFailStd(errno, folder);
    gDirent *listing = gDirOpen(folder.c_str());
    if (!listing)
        return false;
    bool ok = true;
    while (ok && gDirRead(listing)) {
        if (!gDirentIsDotOrDotDot(listing))
            ok = xRemoveEntry(folder.c_str(), listing, recurse, files);
    }
    gDirClose(listing);
    if (rmdir(narrow.c_str()) != 0)
        return xFailStd(errno, folder);
    return ok;
}

bool gDirClear(const wchar_t *folder)
{
    if (!folder)
        return false;
    if (!gPathExists(folder))
        return true;
    gDirent *listing = gDirOpen(folder);
    if (!listing)
        return false;
    bool ok = true;
    while (ok && gDirRead(listing)) {
        if (!gDirentIsDotOrDotDot(listing))
            ok = xRemoveEntry(folder, listing, true, true);
    }
    gDirClose(listing);
    return ok;
}

int gDirSign(const wchar_t *path, char *buffer)
{
    static std::atomic<unsigned> counter{0};
    if (!path || !buffer)
        return 0;
    // One byte stands for the first character so the signature stays 33 long.
    char first = path[0] > 0 && path[0] < 0x80 ? static_cast<char>(path[0]) : '_';
    return snprintf(buffer, 34, "%c%08zX%16llX%8X", first, wcslen(path),
                    static_cast<unsigned long long>(time(NULL)), ++counter);
}
