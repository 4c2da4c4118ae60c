// Copying, moving and trashing files and folders, and their write permission.
#include "zor/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include "common/failure.h"
#include "system/io.h"
#include "system/path.h"
#include "zor/error.h"

namespace {

// Copies, moves and trashes whole trees and switches write permission, working on narrow paths
// made from the wide arguments. gCopy and gMove share xCopyTree, which recurses through folders;
// gMove needs it only when a rename cannot cross file systems. The helpers report failure through
// errno, which must be saved before any clean-up call. gCopy, gMove and gChread turn it into a
// raised, logged error, while gDrop leaves it in errno for its caller.
const wchar_t kSource[] = L"system/shell";

bool xFail(int errnum, const wchar_t *path)
{
    gRaiseStdErr(errnum, L"%s", path);
    xLogFailure(kSource, __LINE__, gLogStd);
    return false;
}

std::string xNarrow(const wchar_t *path)
{
    return xPathNarrow(xPathTrimmed(xPathSlashed(path)).c_str());
}

std::string xBaseName(const std::string &path)
{
    size_t separator = path.rfind('/');
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// The system forms of a source and destination; false (raised and logged)
// when one is missing.
bool xEndpoints(const wchar_t *source, const wchar_t *destination, std::string &from, std::string &to)
{
    if (!source || !destination)
        return X_INVALID_ARGS(kSource);
    from = xNarrow(source);
    to = xNarrow(destination);
    return true;
}

bool xCopyFile(const std::string &source, const std::string &destination, mode_t mode)
{
    int in = xIoOpen(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    int out = xIoOpen(destination.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode & 07777);
    if (out < 0) {
        // close may overwrite errno, so the reason for the failed open is kept across it.
        int errnum = errno;
        close(in);
        errno = errnum;
        return false;
    }
    char piece[65536];
    ssize_t n;
    bool ok = true;
    // A read of 0 is the end of the file and leaves ok true; a negative count makes ok false and
    // skips the write.
    while (ok && (n = read(in, piece, sizeof piece)) != 0) {
        ok = n > 0 && xIoWrite(out, piece, static_cast<size_t>(n));
    }
    int errnum = errno;
    close(in);
    // close stands first so that it runs even when the copy has already failed; its own failure
    // also fails the copy.
    ok = close(out) == 0 && ok;
    errno = ok ? 0 : errnum;
    return ok;
}

// Copies a file, a symbolic link (as a link) or a whole folder.
bool xCopyTree(const std::string &source, const std::string &destination)
{
    struct stat info;
    // lstat does not follow links, so a link to a folder is recreated as a link instead of being
    // descended into.
    if (lstat(source.c_str(), &info) != 0)
        return false;
    if (S_ISLNK(info.st_mode)) {
        char target[PATH_MAX];
        // readlink adds no terminator; the byte held back from the size leaves room for it.
        ssize_t n = readlink(source.c_str(), target, sizeof target - 1);
        if (n < 0)
            return false;
        target[n] = '\0';
        return symlink(target, destination.c_str()) == 0;
    }
    if (!S_ISDIR(info.st_mode))
        return xCopyFile(source, destination, info.st_mode);
    // An existing folder is accepted, so the copy merges into it: entries with other names stay.
    if (mkdir(destination.c_str(), info.st_mode & 07777) != 0 && errno != EEXIST)
        return false;
    std::wstring wideSource = xPathWide(source.c_str());
    gDirent *listing = gDirOpen(wideSource.c_str());
    if (!listing)
        return false;
    bool ok = true;
    while (ok && gDirRead(listing)) {
        if (gDirentIsDotOrDotDot(listing))
            continue;
        std::string name = xPathNarrow(listing->name);
        ok = xCopyTree(source + "/" + name, destination + "/" + name);
    }
    gDirClose(listing);
    return ok;
}

bool xIsDir(const std::string &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// True when the destination is the source folder or lies inside it, where a
// copy would list its own output and nest without end.
bool xInsideSource(const std::string &source, const std::string &destination)
{
    char resolved[PATH_MAX];
    if (!xIsDir(source) || !realpath(source.c_str(), resolved))
        return false;
    // The closing slash on both sides makes the prefix test respect whole names. With source /a/b,
    // destination /a/b/c gives "/a/b/c/", which starts with "/a/b/" and is inside; /a/bc gives
    // "/a/bc/", which is not.
    std::string folder = std::string(resolved) + "/";
    size_t separator = destination.rfind('/');
    // The destination may not exist yet, and realpath needs an existing path, so only its parent
    // is resolved and the last name is added back. A bare name has the parent "." and "/x" has
    // "/".
    std::string parent = separator == std::string::npos ? "." : separator == 0 ? "/" : destination.substr(0, separator);
    if (!realpath(parent.c_str(), resolved))
        return false;
    std::string target = std::string(resolved) + "/" + xBaseName(destination) + "/";
    return target.compare(0, folder.size(), folder) == 0;
}

bool xRemoveTree(const std::string &path)
{
    struct stat info;
    // A link to a folder is itself unlinked; the folder it points to keeps its contents.
    if (lstat(path.c_str(), &info) != 0)
        return false;
    if (S_ISDIR(info.st_mode))
        return gDirRemove(xPathWide(path.c_str()).c_str(), true, true);
    return xIoUnlink(path.c_str()) == 0;
}

std::string xTrashHome()
{
    const char *data = getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored in favour of HOME. With neither usable the result is
    // empty, which gDrop reports as ENOENT.
    if (data && *data == '/')
        return std::string(data) + "/Trash";
    const char *home = getenv("HOME");
    return home && *home ? std::string(home) + "/.local/share/Trash" : std::string();
}

std::string xPercentEncoded(const std::string &path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string encoded;
    // The bytes must be unsigned: a negative char would be invalid for isalnum and would index
    // outside hex. A space (0x20) becomes "%20", and the UTF-8 bytes C3 A9 become "%C3%A9".
    for (unsigned char c : path) {
        if (isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    return encoded;
}

// Writes the trash record under a name that no other trashed item uses;
// the name, or empty with errno set.
std::string xReserveTrashName(const std::string &info, const std::string &original)
{
    char date[32];
    time_t now = time(NULL);
    struct tm local;
    strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", localtime_r(&now, &local));
    std::string record = "[Trash Info]\nPath=" + xPercentEncoded(original) + "\nDeletionDate=" + date + "\n";
    std::string base = xBaseName(original);
    for (int i = 1; i < 10000; ++i) {
        // The first try is the plain name, then "notes.txt.2", "notes.txt.3" and so on up to 9999.
        std::string name = i == 1 ? base : base + "." + std::to_string(i);
        // O_EXCL makes creating the record the reservation itself: of two processes trying one
        // name, only one succeeds and the other sees EEXIST and moves on.
        int fd = open((info + "/" + name + ".trashinfo").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return std::string();
        }
        bool written = write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
        if (close(fd) == 0 && written)
            return name;
        unlink((info + "/" + name + ".trashinfo").c_str());
        return std::string();
    }
    errno = EEXIST;
    return std::string();
}

} // namespace

bool gCopy(const wchar_t *source, const wchar_t *destination)
{
    std::string from, to;
    if (!xEndpoints(source, destination, from, to))
        return false;
    // As the shell does: a copy onto an existing folder lands inside it.
    if (xIsDir(to))
        to += "/" + xBaseName(from);
    // Runs after the folder name has been added, so that it tests where the copy will really land.
    // Copying /a/b onto itself becomes /a/b/b and is refused.
    if (xInsideSource(from, to))
        return xFail(EINVAL, destination);
    if (!xCopyTree(from, to))
        return xFail(errno, source);
    return true;
}

bool gMove(const wchar_t *source, const wchar_t *destination, bool replace)
{
    std::string from, to;
    if (!xEndpoints(source, destination, from, to))
        return false;
    struct stat info;
    // lstat makes a dangling link at the destination count as existing too. Unlike gCopy, a move
    // does not land inside an existing folder.
    if (!replace && lstat(to.c_str(), &info) == 0)
        return xFail(EEXIST, destination);
    if (xIoRename(from.c_str(), to.c_str()) == 0)
        return true;
    // Only EXDEV, a destination on another file system, leads on to copying and deleting; other
    // errors end the move with the source in place.
    if (errno != EXDEV)
        return xFail(errno, source);
    if (replace && lstat(to.c_str(), &info) == 0 && !xRemoveTree(to))
        return xFail(errno, destination);
    if (!xCopyTree(from, to)) {
        // Removing the partial copy may change errno, so the cause of the failed copy is saved
        // first.
        int errnum = errno;
        xRemoveTree(to);
        return xFail(errnum, source);
    }
    if (!xRemoveTree(from))
        return xFail(errno, source);
    return true;
}

bool gDrop(const wchar_t *path)
{
    if (!path) {
        errno = ENOENT;
        return false;
    }
    wchar_t absolute[G_PATH_MAX];
    char cwd[PATH_MAX];
    // The record stores the full original path, so a relative one is first joined to the current
    // folder.
    if (gPathIsRelative(path) && getcwd(cwd, sizeof cwd))
        gPathMakeAbsolute(absolute, path, xPathWide(cwd).c_str());
    else
        gPathMakeAbsolute(absolute, path, NULL);
    std::string original = xPathNarrow(absolute);
    struct stat info;
    if (lstat(original.c_str(), &info) != 0)
        return false;
    std::string trash = xTrashHome();
    if (trash.empty()) {
        errno = ENOENT;
        return false;
    }
    std::wstring files = xPathWide((trash + "/files").c_str());
    std::wstring infos = xPathWide((trash + "/info").c_str());
    if (!gMkPath(files.c_str()) || !gMkPath(infos.c_str()))
        return false;
    // The record comes before the rename, because creating it settles the name that the item then
    // takes under files.
    std::string name = xReserveTrashName(trash + "/info", original);
    if (name.empty())
        return false;
    // A rename only: an item on another file system stays where it is.
    if (rename(original.c_str(), (trash + "/files/" + name).c_str()) != 0) {
        int errnum = errno;
        // The item did not move, so its record is withdrawn; otherwise the trash would list
        // something it does not hold.
        unlink((trash + "/info/" + name + ".trashinfo").c_str());
        errno = errnum;
        return false;
    }
    return true;
}

bool gChread(const wchar_t *path, bool readOnly)
{
    if (!path)
        return xFail(EINVAL, L"");
    std::string narrow = xNarrow(path);
    struct stat info;
    if (stat(narrow.c_str(), &info) != 0)
        return xFail(errno, path);
    // Read-only clears the write bits of owner, group and others, while writable gives read and
    // write to the owner alone. So 0666 becomes 0444, and turning that back gives 0644, not 0666.
    mode_t mode = readOnly ? info.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH) : info.st_mode | S_IRUSR | S_IWUSR;
    // A file already in the mode is left untouched: a chmod would still
    // move its change time, and every status after it would read the file
    // again to learn that nothing changed.
    if (mode == info.st_mode)
        return true;
    // st_mode also carries the file type; the mask leaves just the permission, set-id and sticky
    // bits for chmod.
    if (chmod(narrow.c_str(), mode & 07777) != 0)
        return xFail(errno, path);
    return true;
}
