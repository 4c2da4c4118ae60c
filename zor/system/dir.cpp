// Folder listings and walks.
#include "zor/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <cerrno>
#include "common/failure.h"
#include "system/path.h"
#include "zor/error.h"
#include "zor/memory.h"

namespace {

// Lists a folder one entry at a time through a single gDirent, which holds the open directory
// handle and is overwritten at each step. gDirOpen reads the first entry ahead, gDirRead hands
// that one out before reading more, and gDirClose releases both handle and record. gDirForeach
// drives this cycle for a callback and calls itself for subfolders.
const wchar_t kSource[] = L"system/dir";

// Symbolic links count as files, so that walks and removals never follow
// them out of the tree.
int32_t xEntryKind(DIR *dir, const struct dirent *entry)
{
    if (entry->d_type == DT_DIR)
        return gDirentDir;
    if (entry->d_type != DT_UNKNOWN)
        return gDirentFile;
    // Some file systems do not report a type, so only then is the entry itself queried; if that
    // fails, it counts as a file.
    struct stat info;
    if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode))
        return gDirentDir;
    return gDirentFile;
}

// Stores the next entry of the listing; false at the end or on failure, with
// errno left 0 at the end.
bool xDirNext(gDirent *listing)
{
    DIR *dir = static_cast<DIR *>(listing->handle);
    // readdir returns null both at the end and on failure but sets errno only on failure, so a
    // stale value here would look like an error.
    errno = 0;
    struct dirent *entry = readdir(dir);
    if (!entry)
        return false;
    listing->kind = xEntryKind(dir, entry);
    std::wstring name = xPathWide(entry->d_name);
    xPathStore(listing->name, name.substr(0, 260));
    return true;
}

bool xFailStd(int errnum, const wchar_t *path)
{
    gRaiseStdErr(errnum, L"%s", path ? path : L"");
    xLogFailure(kSource, __LINE__, gLogStd);
    return false;
}

} // namespace

gDirent *gDirOpen(const wchar_t *folder)
{
    if (!folder) {
        xFailStd(EBADF, NULL);
        return NULL;
    }
    std::string narrow = xPathNarrow(xPathSlashed(folder).c_str());
    DIR *dir = opendir(narrow.c_str());
    if (!dir) {
        xFailStd(errno, folder);
        return NULL;
    }
    gDirent *listing = static_cast<gDirent *>(gCalloc(1, sizeof(gDirent)));
    if (!listing) {
        closedir(dir);
        X_NO_MEMORY(kSource);
        return NULL;
    }
    listing->handle = dir;
    // An empty listing is no failure: the record is returned with its name still zeroed, which
    // tells gDirRead that there is nothing to give.
    if (!xDirNext(listing) && errno != 0) {
        // Saved first, because closing the directory can change errno.
        int errnum = errno;
        gDirClose(listing);
        xFailStd(errnum, folder);
        return NULL;
    }
    return listing;
}

gDirent *gDirRead(gDirent *listing)
{
    if (!listing) {
        xFailStd(EBADF, NULL);
        return NULL;
    }
    // The first call returns the entry gDirOpen already stored. With entries a and b, it gives a
    // and sets count to 1, the second call reads b and makes it 2, and the third returns null.
    if (listing->count == 0) {
        if (!listing->name[0])
            return NULL;
        listing->count = 1;
        return listing;
    }
    if (!xDirNext(listing)) {
        if (errno != 0)
            xFailStd(errno, NULL);
        return NULL;
    }
    ++listing->count;
    return listing;
}

void gDirClose(gDirent *listing)
{
    if (!listing)
        return;
    if (listing->handle)
        closedir(static_cast<DIR *>(listing->handle));
    gFree(listing);
}

bool gDirentIsDir(const gDirent *entry)
{
    return entry && entry->kind == gDirentDir;
}

bool gDirentIsFile(const gDirent *entry)
{
    return entry && entry->kind == gDirentFile;
}

bool gDirentIsDot(const gDirent *entry)
{
    return entry && wcscmp(entry->name, L".") == 0;
}

bool gDirentIsDotDot(const gDirent *entry)
{
    return entry && wcscmp(entry->name, L"..") == 0;
}

bool gDirentIsDotOrDotDot(const gDirent *entry)
{
    return gDirentIsDot(entry) || gDirentIsDotDot(entry);
}

const wchar_t *gDirentName(const gDirent *entry)
{
    // Points into the record, so the next gDirRead overwrites the text and gDirClose ends its
    // life.
    return entry ? entry->name : NULL;
}

bool gDirForeach(const wchar_t *folder, bool recurse, gDirForeachFn function, void *user)
{
    if (!function)
        return false;
    gDirent *listing = gDirOpen(folder);
    if (!listing)
        return false;
    int result = 0;
    while (gDirRead(listing)) {
        if (gDirentIsDotOrDotDot(listing))
            continue;
        wchar_t path[G_PATH_MAX];
        gPathMakeAbsolute(path, listing->name, folder);
        // A result of 1 keeps the walk out of this entry, and a negative one stops the current
        // folder. Only -2 makes the function return false, which each outer level turns into -2
        // again, ending the whole walk; a -1 from a nested folder ends just that folder.
        result = function(path, listing, user);
        if (result < 0)
            break;
        if (recurse && result != 1 && gDirentIsDir(listing) && !gDirForeach(path, true, function, user)) {
            result = -2;
            break;
        }
    }
    gDirClose(listing);
    return result != -2;
}

bool gDirIsEmpty(const wchar_t *folder)
{
    int error = 0;
    return !folder || !xDirHasEntries(folder, error);
}
