/* Commits: creation with the library's signature rules, amendment, lookups,
 * their parts and ancestors, the walk of the main branch, and the origin
 * commit with which every empty branch begins. */
#ifndef ZOR_COMMIT_H
#define ZOR_COMMIT_H

#include <stdint.h>
#include "zor/object.h"
#include "zor/time.h"

ZOR_BEGIN_DECLS

struct git_commit;
struct git_diff;
struct gPathSpec;

/* Object handles share the layout of gObject. */
typedef gObject gCommit;
typedef gObject gTree;

/* The diff list and its cancel test, as the diff family defines them. */
typedef struct gStatusList gDiffList;
typedef bool (*gDiffCancelFn)(const struct git_diff *sofar, const char *oldPath, const char *newPath);

/* 0 continues the walk; the callback owns and frees the handle. */
typedef int (*gCommitWalkFn)(gCommit *commit, intptr_t user);

ZOR_API gCommit *gCommitNew(struct git_commit *git, gRepository *repository);
ZOR_API void gCommitFree(gCommit *commit);
/* The user text is the signature's name and e-mail, author and committer.
 * With a time the signature has its seconds at offset 0, else now. */
ZOR_API gCommit *gCommitCreateEx(gRepository *repository, const wchar_t *reference, const wchar_t *user,
                                 const wchar_t *message, const gTime *time, gTree *tree, gCommit *parent);
/* On top of the commit the reference points to, moving the reference. */
ZOR_API gCommit *gCommitCreate(gRepository *repository, const wchar_t *reference, const wchar_t *user,
                               const wchar_t *message, gTree *tree);
/* A replacement with the given parts; missing parts come from the commit. */
ZOR_API gCommit *gCommitAmend(gCommit *commit, const wchar_t *reference, const wchar_t *author,
                              const wchar_t *message, const gTime *time, gTree *tree, gCommit *parent);
ZOR_API gCommit *gCommitByid(gRepository *repository, const gOid *id);
ZOR_API gCommit *gCommitByprefix(gRepository *repository, const gOid *id, size_t digits);
ZOR_API gCommit *gCommitByref(gRepository *repository, const wchar_t *reference);
ZOR_API gCommit *gCommitHead(gRepository *repository);
ZOR_API gCommit *gCommitCreateOrigin(gRepository *repository);
ZOR_API bool gCommitIsOrigin(gCommit *commit);
ZOR_API const gOid *gCommitId(gCommit *commit);
ZOR_API gCommit *gCommitPeeled(gObject *object);
ZOR_API gRepository *gCommitOwner(gCommit *commit);
ZOR_API gTree *gCommitTree(gCommit *commit);
ZOR_API const gOid *gCommitTreeId(gCommit *commit);
/* Texts live in the calling thread's temporary-result ring. */
ZOR_API const wchar_t *gCommitAuthor(gCommit *commit);
ZOR_API const wchar_t *gCommitMessage(gCommit *commit);
/* The wall-clock reading in the committer's zone, in seconds. */
ZOR_API gTime gCommitTime(gCommit *commit);
ZOR_API gCommit *gCommitParent(gCommit *commit);
ZOR_API const gOid *gCommitParentId(gCommit *commit);
ZOR_API gCommit *gCommitAncestor(gCommit *commit, unsigned int generation);
ZOR_API unsigned int gCommitParentCount(gCommit *commit);
ZOR_API gCommit *gCommitParenByindex(gCommit *commit, unsigned int index);
/* What the commit changed against its first parent (all added for a root). */
ZOR_API gDiffList *gCommitChanges(gCommit *commit, struct gPathSpec *spec, gDiffCancelFn cancel);
/* Either side may be NULL for no tree, not both. */
ZOR_API gDiffList *gCommitDiff(gCommit *oldCommit, gCommit *newCommit, struct gPathSpec *spec, gDiffCancelFn cancel);
/* Walks "refs/heads/master", whatever HEAD names. */
ZOR_API bool gCommitWalk(gRepository *repository, gCommitWalkFn callback, intptr_t user);

ZOR_END_DECLS

#endif
