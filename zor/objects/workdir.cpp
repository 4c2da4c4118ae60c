// Operations on paths of a repository's working folder.
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>

#include "common/failure.h"
#include "common/utf8.h"
#include "objects/trash.h"
#include "objects/workdir.h"
#include "system/io.h"
#include "zor/error.h"
#include "zor/file.h"
#include "zor/memory.h"
#include "zor/path.h"
#include "zor/pathspec.h"
#include "zor/repository.h"
#include "zor/strings.h"
#include "zor/trash.h"
#include "zor/tree.h"

namespace {

// Turns paths relative to a repository's working folder into full ones, and examines, marks,
// removes or renames what is there. Unlinking, removing and dropping a path then climb from its
// parent toward the top and remove folders left without files, stopping below the working folder
// itself. System errors are raised with the path they concern, but a file already gone is no
// failure to a removal. The variants with a slot hand it on to the trash, and their plain versions
// pass null.
const wchar_t kSource[] = L"objects/workdir";

// The working path of a relative path; false (raised) for a bare repository,
// a missing argument or a path that does not fit.
bool fullPath(wchar_t *full, gRepository *repository, const wchar_t *path)
{
    if (!repository || !path || gRepositoryIsBare(repository)) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    const wchar_t *workdir = gRepositoryWorkdir(repository);
    if (!workdir || !gPathBuild(full, workdir, path, NULL)) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    return true;
}

// The result is false in every case, so that callers can return it directly or put it after ||.
bool raiseStd(int error, const wchar_t *path)
{
    gRaiseStdErr(error, L"%s", path);
    return false;
}

bool unlinkFile(const wchar_t *full)
{
    char *narrow = gStrduptoutf8(full);
    int rc = narrow ? xIoUnlink(narrow) : -1;
    // errno is saved before gFree, which may change it. After a successful unlink the saved value
    // means nothing, but rc is tested first.
    int error = narrow ? errno : ENOMEM;
    gFree(narrow);
    if (rc == 0 || error == ENOENT)
        return true;
    return raiseStd(error, full);
}

// The -2 ends the walk at the first file and makes gDirForeach fail, which xWorkdirRemoveEmptyDir
// takes as not empty.
int stopAtFile(const wchar_t *, gDirent *entry, void *)
{
    return gDirentIsFile(entry) ? -2 : 0;
}

// Sets or clears the flag, as the bool behind user says; gWorkdirChread passes its own readOnly.
int clearReadOnly(const wchar_t *path, gDirent *, void *user)
{
    bool readOnly = *static_cast<bool *>(user);
    return gChread(path, readOnly) ? 0 : -2;
}

// The parent of a relative path, empty at the top.
void parentOf(wchar_t *parent, const wchar_t *path)
{
    gStrncpyW(parent, path, G_PATH_MAX - 1);
    parent[G_PATH_MAX - 1] = 0;
    // For src/a/b.c the parent is src/a; for b.c it is empty, which is what ends the climbing
    // loops.
    wchar_t *slash = gStrrchrW(parent, L'/');
    if (slash)
        *slash = 0;
    else
        parent[0] = 0;
}

bool removeParents(gRepository *repository, const wchar_t *path)
{
    wchar_t parent[G_PATH_MAX];
    parentOf(parent, path);
    return !parent[0] || gWorkdirRmdirR(repository, parent);
}

} // namespace

bool xWorkdirPathInside(gRepository *repository, const wchar_t *path)
{
    const wchar_t *workdir = repository && path ? gRepositoryWorkdir(repository) : nullptr;
    if (!workdir) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    std::wstring given = path;
    if (given.empty())
        return true;
    std::wstring body = given;
    // One trailing separator is accepted, as in src/. It is cut only for the first check; the
    // check against the working folder gets the path as given.
    if (body.back() == L'/' || body.back() == L'\\')
        body.pop_back();
    if (!xTrashPathIsPlain(body) || !xTrashPathStaysInside(workdir, given)) {
        gRaiseInvalidArgs(L"%s", path);
        X_LOG_FAILURE(kSource);
        return false;
    }
    return true;
}

bool xWorkdirSpecInside(gRepository *repository, const gPathSpec *spec)
{
    // Without the exact path flag the entries are not looked at and the spec passes.
    if (!spec || !gPathSpecIsOn(spec, gPathSpecExactPath))
        return true;
    for (size_t i = 0; i < gPathSpecCount(spec); ++i)
        if (!xWorkdirPathInside(repository, gPathSpecEntry(spec, i)))
            return false;
    return true;
}

// Returns 2 for a folder, 1 for another kind of entry, 0 for nothing there, and -1 with an error
// raised when it cannot tell. lstat does not follow links, so a link to a folder gives 1, and so
// does a link whose target is gone.
int xWorkdirEntryKind(const wchar_t *full)
{
    const char *narrow = gStrtoutf8(full);
    struct stat status;
    if (!narrow) {
        gRaiseNoMemory(nullptr);
        return -1;
    }
    if (lstat(narrow, &status) == 0)
        return S_ISDIR(status.st_mode) ? 2 : 1;
    // ENOTDIR is a missing path too: with a file at a, nothing can be at a/b.
    if (errno == ENOENT || errno == ENOTDIR)
        return 0;
    raiseStd(errno, full);
    return -1;
}

namespace {

bool canonical(wchar_t *full, const wchar_t *base, const wchar_t *path)
{
    wchar_t joined[G_PATH_MAX];
    if (!gPathMakeAbsolute(joined, path, base) || !gPathCanonicalized(full, joined)) {
        gRaiseInvalidArgs(nullptr);
        return false;
    }
    return true;
}

} // namespace

// Looks through the whole folder before removing anything, so one with a file deep inside stays
// untouched, while one that holds only empty folders counts as empty.
bool xWorkdirRemoveEmptyDir(const wchar_t *full)
{
    if (!gDirForeach(full, true, stopAtFile, nullptr))
        return false;
    return gDirRemove(full, true, false);
}

// Follows links, unlike xWorkdirEntryKind, so a link whose target is gone fails here. The raised
// error lets stageLocalChange tell a missing path from other failures.
bool gWorkdirStat(struct stat *status, gRepository *repository, const wchar_t *path)
{
    wchar_t full[G_PATH_MAX];
    if (!status || !fullPath(full, repository, path))
        return false;
    char *narrow = gStrduptoutf8(full);
    int rc = narrow ? stat(narrow, status) : -1;
    int error = narrow ? errno : ENOMEM;
    gFree(narrow);
    return rc == 0 || raiseStd(error, full);
}

bool gWorkdirPathExists(gRepository *repository, const wchar_t *path)
{
    wchar_t full[G_PATH_MAX];
    return fullPath(full, repository, path) && gPathExists(full);
}

bool gWorkdirFileExists(gRepository *repository, const wchar_t *path)
{
    wchar_t full[G_PATH_MAX];
    return fullPath(full, repository, path) && gPathFileExists(full);
}

bool gWorkdirDirExists(gRepository *repository, const wchar_t *path)
{
    wchar_t full[G_PATH_MAX];
    return fullPath(full, repository, path) && gPathDirExists(full);
}

// A missing path is no failure. For a folder the flag is set on the folder itself first, then on
// what the walk finds in it.
bool gWorkdirChread(gRepository *repository, const wchar_t *path, bool readOnly)
{
    wchar_t full[G_PATH_MAX];
    if (!fullPath(full, repository, path))
        return false;
    if (!gPathExists(full))
        return true;
    if (!gPathDirExists(full))
        return gChread(full, readOnly);
    return gChread(full, readOnly) && gDirForeach(full, true, clearReadOnly, &readOnly);
}

// Climbs from the path to the top, removing folders without files. A missing level is stepped
// over; a file, or a folder that cannot be removed as empty, ends the climb, and the result is
// still true. For a/b/c with a file at a/x, a/b/c and a/b go and a stays. The working folder
// itself is out of reach because the loop ends at the empty path.
bool gWorkdirRmdirR(gRepository *repository, const wchar_t *path)
{
    wchar_t full[G_PATH_MAX];
    if (!fullPath(full, repository, path))
        return false;
    wchar_t relative[G_PATH_MAX];
    gStrncpyW(relative, path, G_PATH_MAX - 1);
    relative[G_PATH_MAX - 1] = 0;
    while (relative[0]) {
        gPathBuild(full, gRepositoryWorkdir(repository), relative, NULL);
        if (gPathExists(full) && (!gPathDirExists(full) || !xWorkdirRemoveEmptyDir(full)))
            break;
        // A second buffer is needed because parentOf would otherwise copy the string onto itself.
        wchar_t parent[G_PATH_MAX];
        parentOf(parent, relative);
        gStrcpyW(relative, parent);
    }
    return true;
}

bool gWorkdirUnlink(gRepository *repository, const wchar_t *path)
{
    wchar_t full[G_PATH_MAX];
    if (!fullPath(full, repository, path) || !unlinkFile(full))
        return false;
    return removeParents(repository, path);
}

bool gWorkdirRemove(gRepository *repository, const wchar_t *path)
{
    wchar_t full[G_PATH_MAX];
    if (!fullPath(full, repository, path))
        return false;
    // Returns before the parents are looked at, whereas gWorkdirUnlink climbs even when the file
    // was already gone.
    if (!gPathExists(full))
        return true;
    if (gPathDirExists(full)) {
        if (!gDirRemove(full, true, true))
            return false;
    } else if (!unlinkFile(full)) {
        return false;
    }
    return removeParents(repository, path);
}

bool gWorkdirDrop(gRepository *repository, const wchar_t *path)
{
    return xWorkdirDrop(repository, path, nullptr);
}

bool xWorkdirDrop(gRepository *repository, const wchar_t *path, std::wstring *slot)
{
    wchar_t full[G_PATH_MAX];
    if (!fullPath(full, repository, path))
        return false;
    if (!xTrashMoveInto(repository, path, slot))
        return false;
    // The parents can only be found empty once the entry has been moved out.
    return removeParents(repository, path);
}

bool gWorkdirRemoveObstacle(gRepository *repository, const wchar_t *path, bool toTrash)
{
    return xWorkdirRemoveObstacle(repository, path, toTrash, nullptr);
}

bool xWorkdirRemoveObstacle(gRepository *repository, const wchar_t *path, bool toTrash, std::wstring *slot)
{
    wchar_t full[G_PATH_MAX];
    if (!fullPath(full, repository, path))
        return false;
    wchar_t blocking[G_PATH_MAX];
    gStrcpyW(blocking, path);
    // A missing path can still be blocked by a file where a parent folder
    // must go. What cannot be examined is no missing path.
    int there = xWorkdirEntryKind(full);
    if (there < 0)
        return false;
    if (there == 0) {
        // Climbs until an entry that is no folder turns up. For a/b/c with a file at a/b, the path
        // itself gives 0, then a/b gives 1 and becomes the entry to remove. Folders and missing
        // levels do not block, so reaching the top means that nothing is in the way. A link to a
        // folder gives 1 and counts as an obstacle.
        do {
            wchar_t parent[G_PATH_MAX];
            parentOf(parent, blocking);
            gStrcpyW(blocking, parent);
            if (!blocking[0])
                return true;
            gPathBuild(full, gRepositoryWorkdir(repository), blocking, NULL);
            there = xWorkdirEntryKind(full);
            if (there < 0)
                return false;
        } while (there != 1);
    }
    // Here blocking is either the path itself, even if it is a folder, or the parent found above.
    return toTrash ? xWorkdirDrop(repository, blocking, slot) : gWorkdirRemove(repository, blocking);
}

bool gWorkdirRename(const wchar_t *base, const wchar_t *oldPath, const wchar_t *newPath, bool overwrite)
{
    if (!base || !oldPath || !newPath) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    wchar_t from[G_PATH_MAX], to[G_PATH_MAX];
    if (!canonical(from, base, oldPath))
        return false;
    struct stat info;
    if (!gFileStatW(from, &info))
        return raiseStd(errno, from);
    if (!canonical(to, base, newPath))
        return false;
    if (gPathIsSame(from, to))
        return false;
    wchar_t parent[G_PATH_MAX];
    gPathRemoveName(parent, to);
    if (parent[0] && !gPathDirExists(parent) && !gDirMake(parent, true))
        return raiseStd(errno, parent);
    // A folder without files at the target is no conflict: it goes first, so the rename can
    // succeed even without overwrite.
    if (gPathDirExists(to))
        xWorkdirRemoveEmptyDir(to);
    if (gPathExists(to)) {
        if (!overwrite)
            return raiseStd(EEXIST, to);
        // With overwrite, a folder that still holds files is removed with its contents before the
        // move.
        bool removed = gPathDirExists(to) ? gDirRemove(to, true, true) : unlinkFile(to);
        if (!removed)
            return false;
    }
    char *a = gStrduptoutf8(from);
    char *b = gStrduptoutf8(to);
    int rc = a && b ? xIoRename(a, b) : -1;
    int error = a && b ? errno : ENOMEM;
    gFree(a);
    gFree(b);
    return rc == 0 || raiseStd(error, to);
}
