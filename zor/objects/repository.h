// What the repository model's sources share about a repository handle.
#ifndef ZOR_OBJECTS_REPOSITORY_H
#define ZOR_OBJECTS_REPOSITORY_H

#include <git2.h>
#include <sys/stat.h>

#include <functional>

#include "zor/repository.h"

// The libgit2 repository behind a handle; NULL for NULL.
git_repository *xRepositoryGit(gRepository *repository);

// How the folder of a destroyed repository is named while it is removed,
// followed by a random id: beside the repositories, under a name that no
// repository can take (";" is refused in names), so that what a failed
// removal leaves is never taken for a repository.
extern const wchar_t xRepositorySetAside[];

// What the handle's index in memory holds beyond its file: the staging
// journal up to applied bytes, while the index file and the journal are the
// ones seen then (same inode, size and times). Not valid: read both again.
struct xStagingMark {
    bool valid;
    struct stat index;
    ino_t journal;
    size_t applied;
};
xStagingMark *xRepositoryStagingMark(gRepository *repository);

// Kinds of a scanned change: 1 added, 2 modified, 4 deleted, 8 renamed;
// the old path is NULL except for renames. Texts live in the ring.
typedef void (*xScanChangesFn)(int kind, const wchar_t *oldPath, const wchar_t *path, void *user);

// Reports the working copy's staged and unstaged changes; a file deleted
// from the working folder only is restored from the index instead. 0, or
// the libgit2 code of a failed status scan.
int gRepositoryScanChanges(gRepository *repository, xScanChangesFn callback, void *user);

// Runs a libgit2 creation with its check that the objects named exist
// switched off, for what may name objects a partly fetched copy lacks. The
// switch is process-wide: every such creation holds one lock meanwhile.
int xCreateUnchecked(const std::function<int()> &create);

#endif
