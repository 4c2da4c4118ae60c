// Index handles: the working index under its lock, in-memory indexes made
// from trees, and the plain operations on their entries.
#include "objects/index.h"

#include "common/failure.h"
#include "common/utf8.h"
#include "objects/narrow.h"
#include "objects/pathspec.h"
#include "objects/repository.h"
#include "zor/error.h"
#include "zor/memory.h"
#include "zor/path.h"
#include "zor/strings.h"

namespace {

// Wraps libgit2 indexes in handles that join an index with its repository and, for the working
// index, a lock. Handles are made from the repository's own index, from an empty one in memory, or
// from a tree read into memory, and the entry operations work on them alike. A caller that means
// to change the working index takes it from gIndexHead with the lock, changes entries, calls
// gIndexWrite and then gIndexFree, which gives up the lock. gIndexWriteTree and gIndexWriteCommit
// turn the entries into repository objects instead.
const wchar_t kSource[] = L"objects/index";

// Takes over the libgit2 index, releasing it when no handle can be made.
gIndex *wrap(git_index *git, gRepository *repository)
{
    gIndex *index = gIndexAlloc(git, repository);
    if (!index)
        git_index_free(git);
    return index;
}

git_index *newMemoryIndex()
{
    git_index *git = nullptr;
    if (xGitFailed(git_index_new(&git)))
        return nullptr;
    return git;
}

// The tree a reference name resolves to; NULL after raising.
git_tree *treeOf(gRepository *repository, const wchar_t *reference)
{
    const char *name = X_NARROW(reference, kSource);
    git_reference *git = nullptr;
    if (!name || xGitFailed(git_reference_dwim(&git, xRepositoryGit(repository), name)))
        return nullptr;
    git_object *tree = nullptr;
    int rc = git_reference_peel(&tree, git, GIT_OBJECT_TREE);
    // The peeled tree does not depend on the reference, which is released before the result is
    // checked so that both outcomes free it.
    git_reference_free(git);
    if (xGitFailed(rc))
        return nullptr;
    return (git_tree *)tree;
}

// To libgit2, 0 means go on with this path; a positive result would skip it and a negative one
// would end the run.
int stageEveryPath(const char *, const char *, void *)
{
    return 0;
}

} // namespace

// The handle owns the libgit2 index only once it has been returned. On failure the index stays
// with the caller, which is why wrap frees it.
gIndex *gIndexAlloc(git_index *git, gRepository *repository)
{
    if (!git) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    gIndex *index = (gIndex *)gCalloc(1, sizeof(gIndex));
    if (!index) {
        gRaiseNoMemory(nullptr);
        X_LOG_FAILURE(kSource);
        return nullptr;
    }
    index->git = git;
    index->repository = repository;
    return index;
}

gIndex *gIndexNew(gRepository *repository)
{
    git_index *git = newMemoryIndex();
    return git ? wrap(git, repository) : nullptr;
}

gIndex *gIndexDup(gIndex *index)
{
    if (!index) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    // The copy is an index in memory with no lock and no file of its own, so changes to it do not
    // reach the original.
    gIndex *copy = gIndexNew(index->repository);
    // When no copy could be made the count is 0, the loop is skipped and null is returned.
    size_t count = copy ? git_index_entrycount(index->git) : 0;
    for (size_t i = 0; i < count; ++i) {
        if (xGitFailed(git_index_add(copy->git, git_index_get_byindex(index->git, i)))) {
            gIndexFree(copy);
            return nullptr;
        }
    }
    return copy;
}

gIndex *xIndexOpen(gRepository *repository)
{
    git_index *git = nullptr;
    // libgit2 hands out the repository's cached index with one more reference, so freeing the
    // handle drops only that reference.
    if (xGitFailed(git_repository_index(&git, xRepositoryGit(repository))))
        return nullptr;
    return wrap(git, repository);
}

gIndex *gIndexHead(gRepository *repository, bool lock)
{
    if (!repository) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    // What the facade staged goes into the index file before anyone may
    // change that file under the lock, and before anyone reads it: a reader
    // that finds the index locked reads it as it is.
    if (!xIndexJournalFlush(repository)) {
        if (lock || gErrorClass() != gErrLocked)
            return nullptr;
        // The reader carries on, so the error of the refused flush must not remain to be taken for
        // a failure of this call.
        gErrorClear();
    }
    gIndex *index = xIndexOpen(repository);
    if (!index || !lock)
        return index;
    // The handle's index is shared by every use of the repository handle:
    // under the lock it is read again from disk, so that what an earlier
    // operation left unwritten (a refused write, a failed step) is dropped.
    wchar_t path[G_PATH_MAX];
    // The order matters: reading before the lock is held could pick up contents that another
    // process replaces a moment later.
    if (!gPathBuild(path, gRepositoryPath(repository), L"index", nullptr) ||
        !(index->lock = gFlockOpen(path, true)) || !gIndexRead(index, true)) {
        // Also closes the lock when it was taken but the read failed.
        gIndexFree(index);
        return nullptr;
    }
    return index;
}

gIndex *gIndexByref(gRepository *repository, const wchar_t *reference)
{
    if (!repository) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    git_tree *tree = treeOf(repository, reference ? reference : L"HEAD");
    // A branch without commits yet has no tree: its index is empty.
    if (!tree && gErrorClass() != gErrNotFound)
        return nullptr;
    git_index *git = newMemoryIndex();
    // Without a tree the result stays 0 and the new index is left empty.
    int rc = git && tree ? git_index_read_tree(git, tree) : 0;
    git_tree_free(tree);
    if (!git || rc < 0) {
        // Only the tree read still needs its error raised here; newMemoryIndex has already raised
        // its own.
        if (rc < 0)
            gRaiseGitErr(rc, nullptr);
        xLogFailure(kSource, __LINE__, gLogVcs);
        git_index_free(git);
        return nullptr;
    }
    return wrap(git, repository);
}

gIndex *gIndexBytree(gTree *tree)
{
    if (!tree) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    git_index *git = newMemoryIndex();
    if (!git)
        return nullptr;
    if (xGitFailed(git_index_read_tree(git, (const git_tree *)tree->git))) {
        git_index_free(git);
        return nullptr;
    }
    return wrap(git, tree->repository);
}

void gIndexFree(gIndex *index)
{
    if (!index)
        return;
    // Nothing is written here. Changes must have gone through gIndexWrite before this point, while
    // the lock was still held.
    gFlockClose(index->lock);
    git_index_free(index->git);
    gFree(index);
}

bool gIndexClear(gIndex *index)
{
    if (!index) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    return !xGitFailed(git_index_clear(index->git));
}

bool gIndexRead(gIndex *index, bool force)
{
    if (!index) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    // With force, libgit2 drops unwritten changes in memory; without it, the file is read only if
    // it has changed on disk.
    return !xGitFailed(git_index_read(index->git, force));
}

bool gIndexWrite(gIndex *index)
{
    if (!index) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    return !xGitFailed(git_index_write(index->git));
}

gRepository *gIndexOwner(gIndex *index)
{
    if (!index) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return index->repository;
}

const wchar_t *gIndexPath(gIndex *index)
{
    if (!index) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    const char *path = git_index_path(index->git);
    // An index made in memory has no file, so the result is null without an error being raised.
    return path ? gStrfromutf8(path) : nullptr;
}

bool gIndexFindPrefix(size_t *position, gIndex *index, const wchar_t *prefix)
{
    if (!position || !index || !prefix) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    const char *narrow = X_NARROW(prefix, kSource);
    return narrow && !xGitFailed(git_index_find_prefix(position, index->git, narrow));
}

bool gIndexWalk(gIndex *index, gIndexWalkFn callback, void *user)
{
    if (!index || !callback) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    // The count is taken once. If the callback removed entries, later rounds would ask beyond the
    // end and pass it null.
    size_t count = git_index_entrycount(index->git);
    for (size_t i = 0; i < count; ++i) {
        // A negative result ends the walk early, and gIndexWalk still returns true.
        if (callback((const gIndexEntry *)git_index_get_byindex(index->git, i), user) < 0)
            break;
    }
    return true;
}

bool gIndexHasConflicts(gIndex *index)
{
    if (!index) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    return git_index_has_conflicts(index->git);
}

bool gIndexPathIsConflict(gIndex *index, const wchar_t *path)
{
    if (!index || !path) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    const git_index_entry *ancestor, *ours, *theirs;
    // Only the existence of a conflict matters, so the three entries are ignored. libgit2 reports
    // a path without one as not found, so that case and a real failure both give false.
    return !xGitFailed(git_index_conflict_get(&ancestor, &ours, &theirs, index->git, gStrtoutf8(path)));
}

bool gIndexIsStaged(gIndex *index, const wchar_t *path)
{
    if (!index || !path) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    gPathSpec *spec = gPathSpecNew(path, gPathSpecExactPath | gPathSpecExcludeUntracked);
    gStatusList *list = spec ? gStatusListBuild(index, spec) : nullptr;
    // A list that could not be built also gives false.
    bool staged = list && gStatusListLength(list) > 0;
    gStatusListFree(list);
    gPathSpecFree(spec);
    return staged;
}

bool gIndexAddBypath(gIndex *index, const wchar_t *path)
{
    if (!index || !path) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    // libgit2 reads the file from the working directory, so this fails for an index made in
    // memory, which has no repository behind it.
    return !xGitFailed(git_index_add_bypath(index->git, gStrtoutf8(path)));
}

bool gIndexRemoveEntry(gIndex *index, const wchar_t *path)
{
    if (!index || !path) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    return !xGitFailed(git_index_remove_bypath(index->git, gStrtoutf8(path)));
}

bool gIndexRemoveDirectory(gIndex *index, const wchar_t *path)
{
    if (!index || !path) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    // An index has no entries for plain directories, so a hit means that the path is an entry
    // itself. Nothing is removed then, and the call still succeeds.
    if (gIndexEntryBypath(index, path)) {
        gErrorClear();
        return true;
    }
    // git_index_remove_all reads its patterns as globs: a directory called a[1], passed as it
    // stands, would match a1 instead.
    char *pattern = xPathSpecEscape(path);
    if (!pattern)
        return false;
    git_strarray patterns = {&pattern, 1};
    int rc = git_index_remove_all(index->git, &patterns, nullptr, nullptr);
    gFree(pattern);
    return !xGitFailed(rc);
}

bool gIndexRefresh(gIndex *index, gPathSpec *spec)
{
    if (!index) {
        X_INVALID_ARGS(kSource);
        return false;
    }
    gPathSpec *all = spec ? nullptr : gPathSpecNew(nullptr, 0);
    const git_strarray *patterns = xPathSpecStrings(spec ? spec : all);
    bool refreshed = false;
    // libgit2 takes an empty pattern list to mean every path, so it is refused here rather than
    // refreshing the whole index.
    if (!patterns || !patterns->count)
        gRaiseNotFound(nullptr);
    else
        refreshed = !xGitFailed(git_index_update_all(index->git, patterns, stageEveryPath, nullptr));
    gPathSpecFree(all);
    return refreshed;
}

gPathList *gIndexMatch(gIndex *index, gPathSpec *spec)
{
    if (!index) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    gPathSpec *all = spec ? nullptr : gPathSpecNew(nullptr, 0);
    git_pathspec *matcher = xPathSpecMatcher(spec ? spec : all);
    uint32_t flags = GIT_PATHSPEC_IGNORE_CASE;
    if (gPathSpecIsOn(spec, gPathSpecExactPath))
        flags |= GIT_PATHSPEC_NO_GLOB;
    git_pathspec_match_list *matches = nullptr;
    gPathList *list = nullptr;
    if (matcher && !xGitFailed(git_pathspec_match_index(&matches, index->git, flags, matcher))) {
        // With no match, a spec that demands one gives null, while other specs give an empty list.
        if (git_pathspec_match_list_entrycount(matches) || !gPathSpecIsOn(spec, gPathSpecMustMatch))
            list = xPathListNew(matches);
    }
    git_pathspec_match_list_free(matches);
    gPathSpecFree(all);
    return list;
}

gStatusList *gIndexStatus(gIndex *index, gPathSpec *spec)
{
    if (!index) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    return gStatusListBuild(index, spec);
}

gTree *gIndexWriteTree(gIndex *index)
{
    if (!index || !index->repository) {
        X_INVALID_ARGS(kSource);
        return nullptr;
    }
    git_repository *repository = xRepositoryGit(index->repository);
    git_oid id;
    git_object *tree = nullptr;
    // The repository is passed explicitly because an index made in memory is not tied to one.
    // libgit2 refuses to write a tree while the index has conflicts.
    if (xGitFailed(git_index_write_tree_to(&id, index->git, repository)) ||
        xGitFailed(git_object_lookup(&tree, repository, &id, GIT_OBJECT_TREE)))
        return nullptr;
    gTree *handle = gObjectNew(tree, index->repository);
    // The handle takes over the tree, so it is freed here only when no handle was made.
    if (!handle)
        git_object_free(tree);
    return handle;
}

gCommit *gIndexWriteCommit(gIndex *index, const wchar_t *reference, const wchar_t *author, const wchar_t *message)
{
    gTree *tree = gIndexWriteTree(index);
    if (!tree)
        return nullptr;
    // The tree is already in the repository at this point; if the commit fails it stays there
    // without anything referring to it.
    gCommit *commit = gCommitCreate(index->repository, reference, author, message, tree);
    gObjectFree(tree);
    return commit;
}
