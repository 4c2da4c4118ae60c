// Staging a working file whose content is likely known: just written from
// a blob, or left as the index has it.
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "common/failure.h"
#include "objects/index.h"
#include "zor/error.h"
#include "zor/strings.h"

namespace {

const wchar_t kSource[] = L"objects/index";

bool plainCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

// A name no system's path rules can refuse: letters, digits, "_", "-"
// and inner dots, not a name of the repository's own folder nor a device
// name of another system.
bool plainComponent(const std::string &name)
{
    static const char *const devices[] = {"con", "prn", "aux", "nul"};
    static const char *const numberedDevices[] = {"com", "lpt"};
    if (name.empty() || name.front() == '.' || name.back() == '.')
        return false;
    std::string lower;
    for (char c : name) {
        if (!plainCharacter(c))
            return false;
        lower += (char)((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
    }
    if (lower.find("git") != std::string::npos)
        return false;
    std::string stem = lower.substr(0, lower.find('.'));
    for (const char *device : devices)
        if (stem == device)
            return false;
    for (const char *device : numberedDevices)
        if (stem.size() == 4 && stem.compare(0, 3, device) == 0 && stem[3] >= '0' && stem[3] <= '9')
            return false;
    return true;
}

bool plainPath(const std::string &path)
{
    for (size_t start = 0;;) {
        size_t slash = path.find('/', start);
        if (!plainComponent(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start)))
            return false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

// The entry git_index_add_bypath makes of the file, when the file's
// content is the expected object and the add would do nothing else: a regular
// file at a plain path, an index with the usual case, mode and link
// settings and no conflict at the path. False for anything else.
bool entryOfFile(git_index *index, const char *path, const git_oid *expected, git_index_entry *entry)
{
    const unsigned unusualCaps =
        GIT_INDEX_CAPABILITY_IGNORE_CASE | GIT_INDEX_CAPABILITY_NO_FILEMODE | GIT_INDEX_CAPABILITY_NO_SYMLINKS;
    git_repository *repository = git_index_owner(index);
    const char *workdir = repository ? git_repository_workdir(repository) : nullptr;
    if (!workdir || (git_index_caps(index) & unusualCaps) || !plainPath(path))
        return false;
    for (int stage = 1; stage <= 3; ++stage)
        if (git_index_get_bypath(index, path, stage))
            return false;
    struct stat info;
    git_oid id;
    if (lstat((std::string(workdir) + path).c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        git_repository_hashfile(&id, repository, path, GIT_OBJECT_BLOB, nullptr) < 0 || !git_oid_equal(&id, expected))
        return false;
    memset(entry, 0, sizeof *entry);
    entry->path = path;
    entry->id = id;
    entry->ctime.seconds = (int32_t)info.st_ctim.tv_sec;
    entry->ctime.nanoseconds = (uint32_t)info.st_ctim.tv_nsec;
    entry->mtime.seconds = (int32_t)info.st_mtim.tv_sec;
    entry->mtime.nanoseconds = (uint32_t)info.st_mtim.tv_nsec;
    // libgit2 keeps the device of the special file here, which a regular
    // file does not have.
    entry->dev = (uint32_t)info.st_rdev;
    entry->ino = (uint32_t)info.st_ino;
    entry->mode = (info.st_mode & S_IXUSR) ? GIT_FILEMODE_BLOB_EXECUTABLE : GIT_FILEMODE_BLOB;
    entry->uid = info.st_uid;
    entry->gid = info.st_gid;
    entry->file_size = (uint32_t)info.st_size;
    return true;
}

// git_index_add_bypath, with the entry made from the file's status when
// the file holds the expected object: libgit2 writes the content to the
// object store again on every add (a temporary object file made and thrown
// away when the object exists), which is most of the add's cost.
bool addExpected(gIndex *index, const char *path, const git_oid *expected)
{
    std::string relative = path;
    git_index_entry entry;
    if (expected && entryOfFile(index->git, relative.c_str(), expected, &entry) &&
        git_index_add(index->git, &entry) == 0)
        return true;
    git_error_clear();
    return !xGitFailed(git_index_add_bypath(index->git, relative.c_str()));
}

const char *narrowPath(gIndex *index, const wchar_t *path)
{
    if (!index || !path) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    const char *narrow = gStrtoutf8(path);
    if (!narrow)
        gRaiseNoMemory(nullptr);
    return narrow;
}

} // namespace

bool xIndexAddWritten(gIndex *index, const wchar_t *path, const gOid *blob)
{
    const char *narrow = narrowPath(index, path);
    return narrow && blob && addExpected(index, narrow, reinterpret_cast<const git_oid *>(blob));
}

bool xIndexRestage(gIndex *index, const wchar_t *path)
{
    const char *narrow = narrowPath(index, path);
    if (!narrow)
        return false;
    const git_index_entry *staged = git_index_get_bypath(index->git, narrow, 0);
    git_oid expected;
    if (staged)
        expected = staged->id;
    return addExpected(index, narrow, staged ? &expected : nullptr);
}
