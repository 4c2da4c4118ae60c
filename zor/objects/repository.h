// What the repository model's sources share about a repository handle.
#ifndef ZOR_OBJECTS_REPOSITORY_H
#define ZOR_OBJECTS_REPOSITORY_H

#include <git2.h>
#include "zor/repository.h"

// The libgit2 repository behind a handle; NULL for NULL.
git_repository *xRepositoryGit(gRepository *repository);

#endif
