// The repository handle: opening, creating, labels and the repository id.
#include "objects/repository.h"

#include <string>

#include "common/failure.h"
#include "common/utf8.h"
#include "objects/narrow.h"
#include "zor/branch.h"
#include "zor/config.h"
#include "zor/error.h"
#include "zor/file.h"
#include "zor/i18n.h"
#include "zor/index.h"
#include "zor/memory.h"
#include "zor/object.h"
#include "zor/path.h"
#include "zor/reference.h"
#include "zor/strings.h"

// Wraps a libgit2 repository in a handle that also holds wide-character texts, the id and the
// staging mark. Opening, discovering, creating and cloning end in adopt, which hands the libgit2
// repository to gRepositoryNew; from then on the handle owns it until gRepositoryFree. Path and
// label getters return texts that belong to the handle, so callers must not free them. Labels live
// in memory only, while the id is also stored in the repository's configuration. Failures raise an
// error and show as null or false.
struct gRepository {
    git_repository *git;
    // This and the next two stay null until their getter is first called.
    wchar_t *path;
    wchar_t *workdir;
    wchar_t *trash;
    wchar_t *owner;
    wchar_t *name;
    wchar_t *url;
    // Replaced on each successful gRepositoryRemoteUrl call, unlike the cached paths above.
    wchar_t *remoteUrl;
    // Zero means not known yet; gRepositoryId then looks in the configuration.
    gOid id;
    xStagingMark staging;
};

const wchar_t xRepositorySetAside[] = L";deleted;";

namespace {

const wchar_t kSource[] = L"objects/repository";
// Configuration key under which the id is kept as hex text.
const wchar_t kIdKey[] = L"zor.id";

// Wraps a libgit2 repository that the caller gives up; freed on failure.
gRepository *adopt(git_repository *git)
{
    // gRepositoryNew takes git over only on success, so a failure leaves it to be freed here.
    gRepository *repository = gRepositoryNew(git);
    if (!repository)
        git_repository_free(git);
    return repository;
}

// The libgit2 opener is passed in so that normal and bare opening share the argument check, the
// conversion and the error raising.
gRepository *openWith(const wchar_t *folder, int (*open)(git_repository **, const char *))
{
    if (!folder) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    const char *narrow = X_NARROW(folder, kSource);
    git_repository *git = nullptr;
    if (!narrow)
        return nullptr;
    int rc = open(&git, narrow);
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        return nullptr;
    }
    return adopt(git);
}

// The member pointer picks the field, so one body serves owner, name and URL. A null handle gives
// null with an error raised, while a label that was not set gives an empty text.
const wchar_t *cachedLabel(gRepository *repository, wchar_t *gRepository::*field)
{
    if (!repository) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    const wchar_t *label = repository->*field;
    return label ? label : L"";
}

// Stores a copy of text in the chosen field. Null text is refused, so passing null cannot unset a
// label.
bool setLabel(gRepository *repository, wchar_t *gRepository::*field, const wchar_t *text)
{
    if (!repository || !text) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    if (!gStrupdW(&(repository->*field), text)) {
        X_NO_MEMORY(kSource);
        return false;
    }
    return true;
}

// A heap wide copy of a libgit2 path, cached in the handle.
const wchar_t *cachedPath(wchar_t *&cache, const char *narrow)
{
    // Filled once and not refreshed, since an open handle's paths are taken as fixed. After a
    // failed copy the cache is still null, so the next call tries again.
    if (!cache) {
        cache = gStrdupfromutf8(narrow);
        if (!cache)
            X_NO_MEMORY(kSource);
    }
    return cache;
}

// A new repository has a current branch from the start.
bool initMaster(gRepository *repository)
{
    // The branch object only tells success from failure, so it is freed before the result is
    // returned.
    gBranch *master = gBranchInit(repository, L"master", true);
    bool made = master != nullptr;
    gBranchFree(master);
    return made;
}

// Writes the configuration only. The id in the handle is left to the callers, which keep the two
// in step.
bool storeId(gRepository *repository, const gOid *id)
{
    gConfig *config = gConfigRepo(repository);
    if (!config)
        return false;
    // Room for the hex digits and the terminator.
    wchar_t text[G_OID_HEXSZ + 1];
    gOidFormat(text, id);
    bool stored = gConfigSetString(config, kIdKey, text);
    gConfigFree(config);
    return stored;
}

} // namespace

git_repository *xRepositoryGit(gRepository *repository)
{
    return repository ? repository->git : nullptr;
}

// Points into the handle, so it is valid until gRepositoryFree. Unlike xRepositoryGit, this needs
// a handle that is not null.
xStagingMark *xRepositoryStagingMark(gRepository *repository)
{
    return &repository->staging;
}

// Takes ownership of git only when it succeeds; after a null return the caller must still free it.
gRepository *gRepositoryNew(git_repository *git)
{
    if (!git) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    // Line endings stay as stored: drawings are binary, and a user's global
    // setting must not rewrite them.
    git_config *config = nullptr;
    // The setting goes into stored configuration, so it outlives the handle, and opening a
    // repository may write to it. The first failing step leaves its code in rc for the check
    // below.
    int rc = git_repository_config(&config, git);
    if (rc >= 0)
        rc = git_config_set_bool(config, "core.autocrlf", 0);
    git_config_free(config);
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        return nullptr;
    }
    // The zeroed memory matters: it makes the texts null, the id unknown and the staging mark not
    // valid.
    gRepository *repository = (gRepository *)gCalloc(1, sizeof(gRepository));
    if (!repository) {
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    repository->git = git;
    return repository;
}

gRepository *gRepositoryOpen(const wchar_t *folder)
{
    return openWith(folder, git_repository_open);
}

// Expects the repository folder itself, without looking for a ".git" inside a working copy.
gRepository *gRepositoryOpenBare(const wchar_t *folder)
{
    return openWith(folder, git_repository_open_bare);
}

// Finds the repository that holds start by walking up through its parent folders. The optional
// ceilings are a list, separated by semicolons, of folders where the walk stops.
gRepository *gRepositoryDiscover(const wchar_t *start, const wchar_t *ceilings)
{
    if (!start) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    const char *narrowStart = X_NARROW(start, kSource);
    if (!narrowStart)
        return nullptr;
    char *narrowCeilings = nullptr;
    if (ceilings) {
        narrowCeilings = gStrduptoutf8(ceilings);
        if (!narrowCeilings) {
            X_NO_MEMORY(kSource);
            return nullptr;
        }
        // libgit2 wants the platform's own list separator. Where that is a colon, "/home;/srv"
        // becomes "/home:/srv"; where it is a semicolon, nothing changes. Comparing bytes is
        // enough, as no part of a longer UTF-8 character equals ";".
        for (char *c = narrowCeilings; *c; ++c)
            if (*c == ';')
                *c = GIT_PATH_LIST_SEPARATOR;
    }
    git_repository *git = nullptr;
    int rc = git_repository_open_ext(&git, narrowStart, 0, narrowCeilings);
    gFree(narrowCeilings);
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        return nullptr;
    }
    return adopt(git);
}

// A folder that gPathDirEmpty does not accept is refused, so nothing is created among files
// already there.
gRepository *gRepositoryInit(const wchar_t *folder, bool bare)
{
    if (!folder || !gPathDirEmpty(folder)) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    const char *narrow = X_NARROW(folder, kSource);
    if (!narrow)
        return nullptr;
    git_repository_init_options options = GIT_REPOSITORY_INIT_OPTIONS_INIT;
    // MKPATH lets libgit2 create missing folders on the way to the repository.
    options.flags = GIT_REPOSITORY_INIT_MKPATH | (bare ? GIT_REPOSITORY_INIT_BARE : 0);
    // Must name the branch that initMaster makes; it also overrides a default branch name from the
    // user's configuration.
    options.initial_head = "master";
    git_repository *git = nullptr;
    int rc = git_repository_init_ext(&git, narrow, &options);
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        return nullptr;
    }
    gRepository *repository = adopt(git);
    // On failure only the handle is closed. What was created on disk stays, and removing it is up
    // to the caller, as gRepositoryCheckout does.
    if (repository && !initMaster(repository)) {
        gRepositoryFree(repository);
        return nullptr;
    }
    return repository;
}

// Makes no emptiness check of its own, because git_clone refuses an existing folder that has
// content. Unlike gRepositoryInit it creates no master branch; the branches come from the server.
gRepository *gRepositoryClone(const wchar_t *url, const wchar_t *folder, bool bare)
{
    if (!url || !folder) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    char *narrowUrl = gStrduptoutf8(url);
    const char *narrowFolder = X_NARROW(folder, kSource);
    if (!narrowUrl || !narrowFolder) {
        gFree(narrowUrl);
        // A converted folder means the URL copy failed, which is raised here; otherwise the
        // folder's conversion failed and nothing is added.
        if (narrowFolder)
            X_NO_MEMORY(kSource);
        return nullptr;
    }
    git_clone_options options = GIT_CLONE_OPTIONS_INIT;
    options.bare = bare ? 1 : 0;
    git_repository *git = nullptr;
    int rc = git_clone(&git, narrowUrl, narrowFolder, &options);
    gFree(narrowUrl);
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        return nullptr;
    }
    return adopt(git);
}

// Renames the repository's top folder and then deletes it under the new name. False can therefore
// also mean that the repository is gone from its place but remains are left beside it.
bool gRepositoryDestroy(const wchar_t *folder)
{
    if (!folder) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    gRepository *repository = gRepositoryOpen(folder);
    if (!repository) {
        gRaiseNotFound(nullptr);
        return false;
    }
    // Null for a bare repository, whose own folder is then the one to remove.
    const char *top = git_repository_workdir(repository->git);
    // Copied because libgit2's path texts end with the repository, which is closed before its
    // folder is moved.
    wchar_t *root = gStrdupfromutf8(top ? top : git_repository_path(repository->git));
    gRepositoryFree(repository);
    if (!root) {
        X_NO_MEMORY(kSource);
        return false;
    }
    // Set aside whole first: a removal that fails midway then leaves remains
    // under a name no repository takes, never half a repository.
    std::wstring folderPath = root;
    gFree(root);
    // libgit2 ends folder paths with a slash, which would make rfind below return the folder
    // itself instead of its parent. The size check keeps a lone "/" from becoming empty.
    while (folderPath.size() > 1 && folderPath.back() == L'/')
        folderPath.pop_back();
    gOid nonce;
    if (!gOidRand(&nonce))
        return false;
    // "/srv/plans" gives "/srv/" plus the mark and the random id. Staying in the same parent lets
    // the move be a plain rename. Without a slash, rfind gives npos, npos + 1 wraps to 0 and the
    // prefix is empty.
    std::wstring aside = folderPath.substr(0, folderPath.rfind(L'/') + 1) + xRepositorySetAside + gOidToStr(&nonce);
    return gMove(folderPath.c_str(), aside.c_str(), false) && gDirRemove(aside.c_str(), true, true);
}

// Ends every text, id pointer and staging mark obtained from the handle. Null is accepted, so
// callers can free without checking.
void gRepositoryFree(gRepository *repository)
{
    if (!repository)
        return;
    git_repository_free(repository->git);
    gFree(repository->path);
    gFree(repository->workdir);
    gFree(repository->trash);
    gFree(repository->owner);
    gFree(repository->name);
    gFree(repository->url);
    gFree(repository->remoteUrl);
    gFree(repository);
}

// For a normal repository this is its ".git" folder, for a bare one the repository folder itself.
const wchar_t *gRepositoryPath(gRepository *repository)
{
    if (!repository) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return cachedPath(repository->path, git_repository_path(repository->git));
}

// A bare repository has no working folder and is refused in the same way as a null handle.
const wchar_t *gRepositoryWorkdir(gRepository *repository)
{
    const char *workdir = repository ? git_repository_workdir(repository->git) : nullptr;
    if (!workdir) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return cachedPath(repository->workdir, workdir);
}

// Builds the path of a "trash" folder inside the repository's own folder, not the working copy.
// Only the path is made here, not the folder.
const wchar_t *gRepositoryTrash(gRepository *repository)
{
    if (!repository || git_repository_is_bare(repository->git)) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    if (!repository->trash) {
        const wchar_t *root = gRepositoryPath(repository);
        wchar_t trash[G_PATH_MAX];
        if (!root || !gPathBuild(trash, root, L"trash", nullptr))
            return nullptr;
        repository->trash = gStrdupW(trash);
        if (!repository->trash)
            X_NO_MEMORY(kSource);
    }
    return repository->trash;
}

// Looks in the handle, then in the configuration, and then, if create is set, makes and stores a
// random id. Null means failure. With create off, a repository without an id yields a pointer to a
// zero id, so callers must test for that.
const gOid *gRepositoryId(gRepository *repository, bool create)
{
    if (!repository) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    if (!gOidIsZero(&repository->id))
        return &repository->id;
    gConfig *config = gConfigRepo(repository);
    if (!config)
        return nullptr;
    const wchar_t *text = gConfigGetString(config, kIdKey);
    gConfigFree(config);
    if (text && gOidFromStr(&repository->id, text))
        return &repository->id;
    if (!create)
        return &repository->id;
    if (!gOidRand(&repository->id))
        return nullptr;
    // If storing fails, the id is zeroed again, so the handle does not show an id the
    // configuration lacks and a later call starts afresh.
    if (!storeId(repository, &repository->id)) {
        gOidZero(&repository->id);
        return nullptr;
    }
    return &repository->id;
}

bool gRepositorySetId(gRepository *repository, const gOid *id)
{
    if (!repository || !id) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    // Stored first, so a failed write leaves the handle's old id in place.
    if (!storeId(repository, id))
        return false;
    repository->id = *id;
    return true;
}

const wchar_t *gRepositoryOwner(gRepository *repository)
{
    return cachedLabel(repository, &gRepository::owner);
}

const wchar_t *gRepositoryName(gRepository *repository)
{
    return cachedLabel(repository, &gRepository::name);
}

const wchar_t *gRepositoryUrl(gRepository *repository)
{
    return cachedLabel(repository, &gRepository::url);
}

bool gRepositorySetOwner(gRepository *repository, const wchar_t *owner)
{
    return setLabel(repository, &gRepository::owner, owner);
}

bool gRepositorySetName(gRepository *repository, const wchar_t *name)
{
    return setLabel(repository, &gRepository::name, name);
}

bool gRepositorySetUrl(gRepository *repository, const wchar_t *url)
{
    return setLabel(repository, &gRepository::url, url);
}

bool gRepositoryIsBare(gRepository *repository)
{
    if (!repository) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    return git_repository_is_bare(repository->git) != 0;
}

bool gRepositoryIsWorktree(gRepository *repository)
{
    if (!repository) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    return git_repository_is_worktree(repository->git) != 0;
}

gIndex *gRepositoryIndex(gRepository *repository, bool lock)
{
    return gIndexHead(repository, lock);
}

gReference *gRepositoryHead(gRepository *repository)
{
    if (!repository) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    git_reference *git = nullptr;
    // Fails also when HEAD names a branch without a commit; gRepositoryHeadUnborn is the way to
    // ask about that.
    int rc = git_repository_head(&git, repository->git);
    if (rc < 0) {
        gRaiseGitErr(rc, nullptr);
        return nullptr;
    }
    // The new reference takes git over; only when it could not be made is git freed here.
    gReference *head = gReferenceNew(git, repository);
    if (!head)
        git_reference_free(git);
    return head;
}

bool gRepositoryHeadUnborn(gRepository *repository)
{
    return gBranchHeadUnborn(repository);
}

gOdb *gRepositoryOdb(gRepository *repository)
{
    return gOdbOpen(repository);
}

// Looks up "origin" on each call, so a changed server address is seen.
const wchar_t *gRepositoryRemoteUrl(gRepository *repository)
{
    if (!repository) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    // Without a server the lookup's not-found (class 4) stays raised, which
    // callers read as "work locally".
    git_remote *remote = nullptr;
    int rc = git_remote_lookup(&remote, repository->git, "origin");
    if (rc < 0) {
        gRaiseGitErr(rc, L"%s", gI18nTextLookup(gI18nCurrentLang(), L"odb.eNoRemoteSpecified"));
        return nullptr;
    }
    const char *url = git_remote_url(remote);
    // Copied before git_remote_free, which ends url. A remote without a URL gives an empty text.
    wchar_t *copy = gStrdupfromutf8(url ? url : "");
    git_remote_free(remote);
    if (!copy) {
        X_NO_MEMORY(kSource);
        return nullptr;
    }
    // The old text goes only once the new one exists, so a failed call leaves an earlier result
    // usable and a successful one ends it.
    gFree(repository->remoteUrl);
    repository->remoteUrl = copy;
    return copy;
}

// Works by fetching the URL, so it also ends the text an earlier gRepositoryRemoteUrl returned,
// and it leaves an error raised when it answers false.
bool gRepositoryHasRemote(gRepository *repository)
{
    return gRepositoryRemoteUrl(repository) != nullptr;
}
