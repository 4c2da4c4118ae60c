// Fix-ups after working files change: file modes from the access rights,
// and the ".gitkeep" markers that let the repository record folders.
#include <string>

#include "common/failure.h"
#include "objects/index.h"
#include "objects/workdir.h"
#include "zor/authdb.h"
#include "zor/error.h"
#include "zor/file.h"
#include "zor/index.h"
#include "zor/path.h"

namespace {

// Sets working files' read-only state from the access rights, and keeps folders in the repository
// by staging a marker file in them. For the markers it covers the folders below the given path,
// the path itself if it is a folder, then its parents, stopping short of the working root. One
// helper creates and stages each marker and can list the new ones for the caller to undo.
const wchar_t kSource[] = L"objects/index";
const wchar_t kMarker[] = L".gitkeep";

std::wstring inWorkdir(gIndex *index, const std::wstring &path)
{
    wchar_t full[G_PATH_MAX];
    gPathBuild(full, gRepositoryWorkdir(gIndexOwner(index)), path.c_str(), nullptr);
    return full;
}

// Stages the marker even when it already exists, but creates and lists it only when absent. Folder
// "docs/img" gives "docs/img/.gitkeep"; an empty folder name means the root.
bool ensureMarker(gIndex *index, const std::wstring &folder, std::vector<std::wstring> *made)
{
    std::wstring marker = folder.empty() ? std::wstring(kMarker) : folder + L'/' + kMarker;
    std::wstring full = inWorkdir(index, marker);
    int there = xWorkdirEntryKind(full.c_str());
    if (there < 0)
        return false;
    if (there == 0) {
        FILE *file = gFileOpen(full.c_str(), L"w+");
        if (!file || !gFileClose(file))
            return false;
        // Listed before the staging below, so if that fails the caller still learns which file to
        // take away.
        if (made)
            made->push_back(marker);
    }
    return gIndexAddBypath(index, marker.c_str());
}

struct MarkerWalk {
    gIndex *index;
    std::wstring workdir;
    std::vector<std::wstring> *made;
};

int markSubfolder(const wchar_t *path, gDirent *entry, void *user)
{
    if (!gDirentIsDir(entry))
        return 0;
    MarkerWalk *walk = (MarkerWalk *)user;
    // Cuts the working folder off the front, then any slash left over: with "/w", "/w/a/b" becomes
    // "/a/b" and then "a/b". The walk must therefore start below workdir.
    std::wstring relative = std::wstring(path).substr(walk->workdir.size());
    while (!relative.empty() && relative[0] == L'/')
        relative.erase(0, 1);
    return ensureMarker(walk->index, relative, walk->made) ? 0 : -2;
}

} // namespace

bool gIndexFixupFilemode(gIndex *index, gPathSpec *spec)
{
    if (!index || !gIndexOwner(index)) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    gAuthdb *rights = gAuthdbOpen(gIndexOwner(index));
    // Without a rights database there is nothing to apply, which counts as success.
    if (!rights)
        return true;
    gPathList *paths = gIndexMatch(index, spec);
    for (size_t i = 0; paths && i < gPathListLength(paths); ++i) {
        const wchar_t *path = gPathListEntry(paths, i);
        // The flag is inverted: a path the rights call writable passes false.
        gChread(inWorkdir(index, path).c_str(), !gAuthdbEntryWritable(rights, path));
    }
    gPathListFree(paths);
    gAuthdbFree(rights);
    return true;
}

bool gIndexFixupGitkeep(gIndex *index, const wchar_t *path)
{
    return xIndexFixupGitkeep(index, path, nullptr);
}

bool xIndexFixupGitkeep(gIndex *index, const wchar_t *path, std::vector<std::wstring> *made)
{
    if (!index || !path || !gIndexOwner(index) || !gRepositoryWorkdir(gIndexOwner(index))) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    std::wstring relative = path;
    while (!relative.empty() && relative.back() == L'/')
        relative.pop_back();
    std::wstring full = inWorkdir(index, relative);
    // An empty path, the root itself, counts as absent: no walk, no parents, and the call succeeds
    // without a marker.
    int there = relative.empty() ? 0 : xWorkdirEntryKind(full.c_str());
    if (there < 0)
        return false;
    if (there == 2) {
        MarkerWalk walk = {index, gRepositoryWorkdir(gIndexOwner(index)), made};
        // The walk marks only what lies below the folder, so the folder needs its own call.
        if (!gDirForeach(full.c_str(), true, markSubfolder, &walk) || !ensureMarker(index, relative, made))
            return false;
    }
    size_t slash;
    // Parents are marked even if the path itself is gone: "a/b/c.txt" marks "a/b", then "a", and
    // ends there since no slash is left.
    while ((slash = relative.find_last_of(L'/')) != std::wstring::npos) {
        relative = relative.substr(0, slash);
        if (!ensureMarker(index, relative, made))
            return false;
    }
    return true;
}
