/* Trees: their entries, lookups, matching, walking and audit; the tree
 * builder; the tree checkout that merges another commit's tree into the
 * working copy; and operations on paths of the working folder. */
#ifndef ZOR_TREE_H
#define ZOR_TREE_H

#include <sys/stat.h>
#include "zor/commit.h"
#include "zor/pathspec.h"

ZOR_BEGIN_DECLS

struct git_tree;
struct git_tree_entry;
struct gAuthdb;
typedef struct gCheckoutOpts gCheckoutOpts;

/* A copy that outlives its tree. */
typedef struct gTreeEntry {
    wchar_t *name;
    gOid id;
    gOType type;
    uint32_t mode; /* 0040000, 0100644, 0100755, 0120000, 0160000, else 0 */
} gTreeEntry;

typedef struct gTreeBuilder gTreeBuilder;

/* root is the entry's folder ending in "/", empty at the top; 0 goes on,
 * a positive result skips the entry's subtree, a negative one stops. */
typedef int (*gTreeWalkFn)(const wchar_t *root, const gTreeEntry *entry, void *user);

ZOR_API gTreeEntry *gTreeEntryNew(const struct git_tree_entry *git);
ZOR_API void gTreeEntrySet(gTreeEntry *entry, const struct git_tree_entry *git);
ZOR_API void gTreeEntryFree(gTreeEntry *entry);
ZOR_API size_t gTreeEntryCount(gTree *tree);
ZOR_API gTreeEntry *gTreeEntryByindex(gTree *tree, size_t index);
ZOR_API gTreeEntry *gTreeEntryByname(gTree *tree, const wchar_t *name);
ZOR_API gTreeEntry *gTreeEntryBypath(gTree *tree, const wchar_t *path);
ZOR_API gTreeEntry *gTreeEntryByid(gTree *tree, const gOid *id);
ZOR_API const wchar_t *gTreeEntryName(const gTreeEntry *entry);
ZOR_API const gOid *gTreeEntryId(const gTreeEntry *entry);
ZOR_API gOType gTreeEntryType(const gTreeEntry *entry);
ZOR_API uint32_t gTreeEntryMode(const gTreeEntry *entry);
ZOR_API gObject *gTreeEntryToObject(const gTreeEntry *entry, gRepository *repository);

ZOR_API gTree *gTreeNew(struct git_tree *git, gRepository *repository);
ZOR_API void gTreeFree(gTree *tree);
ZOR_API gTree *gTreeByid(gRepository *repository, const gOid *id);
ZOR_API gTree *gTreeByprefix(gRepository *repository, const gOid *id, size_t digits);
ZOR_API gTree *gTreeBypath(gObject *treeish, const wchar_t *path);
ZOR_API gTree *gTreeByref(gRepository *repository, const wchar_t *reference);
ZOR_API gTree *gTreeHead(gRepository *repository);
ZOR_API const gOid *gTreeHardcodedId(void);
ZOR_API gTree *gTreeHardcoded(gRepository *repository);
ZOR_API gTree *gTreePeeled(gObject *object);
ZOR_API const gOid *gTreeId(gTree *tree);
ZOR_API gRepository *gTreeOwner(gTree *tree);
ZOR_API bool gTreeIsEmpty(gTree *tree);
ZOR_API gPathList *gTreeMatch(gTree *tree, gPathSpec *spec);
ZOR_API bool gTreeExists(gTree *tree, gPathSpec *spec);
ZOR_API bool gTreeWalk(gTree *tree, gTreeWalkFn callback, void *user);
/* type -2 checks every entry; the path spec narrows the blobs checked. */
ZOR_API bool gTreeAudit(gTree *tree, gOType type, gPathSpec *spec);
/* Flags of the options: 4 force, 8 the caller holds the locks, 16 the branch
 * is not moved. The checkout sends no final notice of its own: a failed or
 * canceled checkout (false, with the canceled class after a user break)
 * leaves the working files, the index and the branch as before the call, and
 * the caller's one final notice tells the outcome. */
ZOR_API bool gTreeCheckout(gRepository *repository, const gOid *id, gCheckoutOpts *options);

ZOR_API gTreeBuilder *gTreeBuilderNew(gRepository *repository, gTree *tree);
ZOR_API void gTreeBuilderFree(gTreeBuilder *builder);
ZOR_API bool gTreeBuilderExists(gTreeBuilder *builder, const wchar_t *path);
ZOR_API bool gTreeBuilderInsert(gTreeBuilder *builder, const wchar_t *path, const gOid *id);
ZOR_API bool gTreeBuilderRemove(gTreeBuilder *builder, const wchar_t *path);
ZOR_API bool gTreeBuilderRmdir(gTreeBuilder *builder, const wchar_t *path);
ZOR_API size_t gTreeBuilderEntryCount(gTreeBuilder *builder);
ZOR_API gTree *gTreeBuilderWrite(gTreeBuilder *builder, gRepository *repository);
ZOR_API bool gTreeBuilderFilter(gTreeBuilder *builder, struct gAuthdb *rights, gPathSpec *spec);

/* Paths are relative to the working folder, "/" separated. */
ZOR_API bool gWorkdirStat(struct stat *status, gRepository *repository, const wchar_t *path);
ZOR_API bool gWorkdirPathExists(gRepository *repository, const wchar_t *path);
ZOR_API bool gWorkdirFileExists(gRepository *repository, const wchar_t *path);
ZOR_API bool gWorkdirDirExists(gRepository *repository, const wchar_t *path);
ZOR_API bool gWorkdirChread(gRepository *repository, const wchar_t *path, bool readOnly);
ZOR_API bool gWorkdirRmdirR(gRepository *repository, const wchar_t *path);
ZOR_API bool gWorkdirUnlink(gRepository *repository, const wchar_t *path);
ZOR_API bool gWorkdirRemove(gRepository *repository, const wchar_t *path);
ZOR_API bool gWorkdirDrop(gRepository *repository, const wchar_t *path);
ZOR_API bool gWorkdirRemoveObstacle(gRepository *repository, const wchar_t *path, bool toTrash);
ZOR_API bool gWorkdirRename(const wchar_t *base, const wchar_t *oldPath, const wchar_t *newPath, bool overwrite);

ZOR_END_DECLS

#endif
