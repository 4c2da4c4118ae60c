/* The repository handle: a libgit2 repository with the library's own
 * items beside it (tables, revision cache, trash, rights file, locks). */
#ifndef ZOR_REPOSITORY_H
#define ZOR_REPOSITORY_H

#include "zor/oid.h"

ZOR_BEGIN_DECLS

typedef struct gRepository gRepository;
struct git_repository;
struct gOdb;
struct gIndex;
struct gReference;
struct gCheckoutOpts;

ZOR_API gRepository *gRepositoryNew(struct git_repository *git);
ZOR_API gRepository *gRepositoryOpen(const wchar_t *folder);
ZOR_API gRepository *gRepositoryOpenBare(const wchar_t *folder);
/* ceilings: folders separated by ";", or NULL. */
ZOR_API gRepository *gRepositoryDiscover(const wchar_t *start, const wchar_t *ceilings);
/* Only into a missing or empty folder; "master" starts at an origin commit. */
ZOR_API gRepository *gRepositoryInit(const wchar_t *folder, bool bare);
ZOR_API gRepository *gRepositoryClone(const wchar_t *url, const wchar_t *folder, bool bare);
/* Commits the template's ".gitkeep" skeleton and copies its rights file. */
ZOR_API bool gRepositoryInitFrom(gRepository *repository, gRepository *templateRepository);
ZOR_API bool gRepositoryDestroy(const wchar_t *folder);
ZOR_API void gRepositoryFree(gRepository *repository);

/* Borrowed texts, valid while the handle lives. */
ZOR_API const wchar_t *gRepositoryPath(gRepository *repository);
ZOR_API const wchar_t *gRepositoryWorkdir(gRepository *repository);
ZOR_API const wchar_t *gRepositoryTrash(gRepository *repository);
/* With create, a repository without an id gets a random one. */
ZOR_API const gOid *gRepositoryId(gRepository *repository, bool create);
ZOR_API bool gRepositorySetId(gRepository *repository, const gOid *id);
ZOR_API const wchar_t *gRepositoryOwner(gRepository *repository);
ZOR_API const wchar_t *gRepositoryName(gRepository *repository);
ZOR_API const wchar_t *gRepositoryUrl(gRepository *repository);
ZOR_API bool gRepositorySetOwner(gRepository *repository, const wchar_t *owner);
ZOR_API bool gRepositorySetName(gRepository *repository, const wchar_t *name);
ZOR_API bool gRepositorySetUrl(gRepository *repository, const wchar_t *url);
ZOR_API bool gRepositoryIsBare(gRepository *repository);
ZOR_API bool gRepositoryIsWorktree(gRepository *repository);
/* True when the current branch is missing or its tree is the empty tree. */
ZOR_API bool gRepositoryHeadUnborn(gRepository *repository);
/* With lock, the index file stays locked until the index is freed. */
ZOR_API struct gIndex *gRepositoryIndex(gRepository *repository, bool lock);
ZOR_API struct gOdb *gRepositoryOdb(gRepository *repository);
/* An unborn HEAD raises not found. */
ZOR_API struct gReference *gRepositoryHead(gRepository *repository);
/* Valid until the next call on the same handle. */
ZOR_API const wchar_t *gRepositoryRemoteUrl(gRepository *repository);
ZOR_API bool gRepositoryHasRemote(gRepository *repository);
/* Makes a working copy of the server's repository at the URL in the folder
 * and checks the branch out at the revision ("master" and its newest
 * commit by default); the folder is removed again on failure. */
ZOR_API bool gRepositoryCheckout(const wchar_t *url, const wchar_t *folder, const wchar_t *branch,
                                 const gOid *revision, struct gCheckoutOpts *options);

ZOR_END_DECLS

#endif
