// Path tests that ask the file system.
#include "system/path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace {

// Answers yes-or-no questions about paths by asking stat, access or opendir. Existence and folder
// tests go through xStatNormalised, which turns backslashes and drops trailing separators, so
// "dir\" and "dir" give the same answer. The access tests and gPathFileExists pass the path on as
// given. A null or unconvertible path makes these tests false.
bool xStatNormalised(const wchar_t *path, struct stat *info)
{
    if (!path)
        return false;
    std::string narrow = xPathNarrow(xPathTrimmed(xPathSlashed(path)).c_str());
    return !narrow.empty() && stat(narrow.c_str(), info) == 0;
}

bool xAccess(const wchar_t *path, int mode)
{
    if (!path)
        return false;
    std::string narrow = xPathNarrow(path);
    return !narrow.empty() && access(narrow.c_str(), mode) == 0;
}

} // namespace

bool gPathExists(const wchar_t *path)
{
    struct stat info;
    return xStatNormalised(path, &info);
}

bool gPathDirExists(const wchar_t *path)
{
    struct stat info;
    return xStatNormalised(path, &info) && S_ISDIR(info.st_mode);
}

bool gPathFileExists(const wchar_t *path)
{
    if (!path)
        return false;
    // No trailing separator is trimmed here, so "a.txt/" is not found as a file, because stat
    // refuses it.
    std::string narrow = xPathNarrow(path);
    struct stat info;
    return !narrow.empty() && stat(narrow.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool gPathFileReadable(const wchar_t *path)
{
    return xAccess(path, R_OK);
}

bool gPathFileWritable(const wchar_t *path)
{
    return xAccess(path, W_OK);
}

bool xDirHasEntries(const wchar_t *path, int &error)
{
    std::string narrow = xPathNarrow(xPathSlashed(path).c_str());
    DIR *dir = opendir(narrow.c_str());
    if (!dir) {
        error = errno;
        return false;
    }
    error = 0;
    bool found = false;
    while (struct dirent *entry = readdir(dir)) {
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

bool gPathDirEmpty(const wchar_t *path)
{
    if (!path)
        return false;
    int error = 0;
    bool found = xDirHasEntries(path, error);
    // A folder that does not exist counts as empty; one that fails to list for another reason,
    // such as EACCES, does not.
    return error == 0 ? !found : error == ENOENT;
}
