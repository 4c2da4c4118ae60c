/* The index: the staging area of a working copy, its entries, staging and
 * unstaging by path spec, renames, and the commit of selected changes. */
#ifndef ZOR_INDEX_H
#define ZOR_INDEX_H

#include "zor/commit.h"
#include "zor/pathspec.h"
#include "zor/status.h"
#include "zor/time.h"

ZOR_BEGIN_DECLS

struct git_index;

/* Laid out exactly as libgit2's git_index_entry (gIndexEntryAsGit and
 * gIndexEntryAsZor in zor/util.h convert between the two). */
typedef struct gIndexEntry {
    int32_t ctimeSeconds;
    uint32_t ctimeNanoseconds;
    int32_t mtimeSeconds;
    uint32_t mtimeNanoseconds;
    uint32_t dev;
    uint32_t ino;
    uint32_t mode;
    uint32_t uid;
    uint32_t gid;
    uint32_t fileSize;
    gOid id;
    uint16_t flags;        /* bits 12-13: the stage */
    uint16_t flagsExtended;
    const char *path;      /* UTF-8, "/" separated */
} gIndexEntry;

/* A negative result stops the walk. */
typedef int (*gIndexWalkFn)(const gIndexEntry *entry, void *user);

ZOR_API gIndexEntry *gIndexEntryNew(const gIndexEntry *entry);
ZOR_API gIndexEntry *gIndexEntryDup(const gIndexEntry *entry);
ZOR_API void gIndexEntryFree(gIndexEntry *entry);
ZOR_API gIndexEntry *gIndexEntryStat(gIndex *index, const wchar_t *path);
ZOR_API bool gIndexEntrySetStage(gIndexEntry *entry, int stage);
ZOR_API bool gIndexEntryAdd(gIndex *index, const gIndexEntry *entry);
ZOR_API size_t gIndexEntryCount(gIndex *index);
/* Borrowed entries stay valid until the index changes. */
ZOR_API const gIndexEntry *gIndexEntryBypath(gIndex *index, const wchar_t *path);
ZOR_API const gIndexEntry *gIndexEntryByindex(gIndex *index, size_t n);
ZOR_API const wchar_t *gIndexEntryPath(const gIndexEntry *entry);
ZOR_API int gIndexEntryStage(const gIndexEntry *entry);
ZOR_API bool gIndexEntryIsConflict(const gIndexEntry *entry);
ZOR_API const gOid *gIndexEntryID(const gIndexEntry *entry);
ZOR_API gTime gIndexEntryCTime(const gIndexEntry *entry);
ZOR_API gTime gIndexEntryMTime(const gIndexEntry *entry);
ZOR_API uint32_t gIndexEntryDev(const gIndexEntry *entry);
ZOR_API uint32_t gIndexEntryIno(const gIndexEntry *entry);
ZOR_API uint32_t gIndexEntryMode(const gIndexEntry *entry);
ZOR_API uint32_t gIndexEntryUID(const gIndexEntry *entry);
ZOR_API uint32_t gIndexEntryGID(const gIndexEntry *entry);
ZOR_API uint32_t gIndexEntrySize(const gIndexEntry *entry);
ZOR_API uint16_t gIndexEntryFlags(const gIndexEntry *entry);
ZOR_API uint16_t gIndexEntryFlagsEx(const gIndexEntry *entry);

ZOR_API gIndex *gIndexAlloc(struct git_index *git, gRepository *repository);
ZOR_API gIndex *gIndexNew(gRepository *repository);
ZOR_API gIndex *gIndexDup(gIndex *index);
/* With lock, the index file's lock is held until gIndexFree. */
ZOR_API gIndex *gIndexHead(gRepository *repository, bool lock);
ZOR_API gIndex *gIndexByref(gRepository *repository, const wchar_t *reference);
ZOR_API gIndex *gIndexBytree(gTree *tree);
ZOR_API void gIndexFree(gIndex *index);
ZOR_API bool gIndexClear(gIndex *index);
ZOR_API bool gIndexRead(gIndex *index, bool force);
ZOR_API bool gIndexWrite(gIndex *index);
ZOR_API gRepository *gIndexOwner(gIndex *index);
ZOR_API const wchar_t *gIndexPath(gIndex *index);
ZOR_API bool gIndexFindPrefix(size_t *position, gIndex *index, const wchar_t *prefix);
ZOR_API bool gIndexWalk(gIndex *index, gIndexWalkFn callback, void *user);
ZOR_API bool gIndexHasConflicts(gIndex *index);
ZOR_API bool gIndexPathIsConflict(gIndex *index, const wchar_t *path);
ZOR_API bool gIndexIsStaged(gIndex *index, const wchar_t *path);
ZOR_API bool gIndexAddBypath(gIndex *index, const wchar_t *path);
ZOR_API bool gIndexRemoveEntry(gIndex *index, const wchar_t *path);
ZOR_API bool gIndexRemoveDirectory(gIndex *index, const wchar_t *path);
ZOR_API bool gIndexAdd(gIndex *index, gPathSpec *spec);
/* True whenever the arguments are valid: the outcome goes to the path spec's
 * notification table. */
ZOR_API bool gIndexRemove(gIndex *index, gPathSpec *spec);
ZOR_API bool gIndexRefresh(gIndex *index, gPathSpec *spec);
ZOR_API bool gIndexRename(gIndex *index, const wchar_t *oldPath, const wchar_t *newPath);
ZOR_API gPathList *gIndexMatch(gIndex *index, gPathSpec *spec);
ZOR_API gStatusList *gIndexStatus(gIndex *index, gPathSpec *spec);
ZOR_API gTree *gIndexWriteTree(gIndex *index);
ZOR_API gCommit *gIndexWriteCommit(gIndex *index, const wchar_t *reference, const wchar_t *author,
                                   const wchar_t *message);
/* Commits HEAD's tree plus exactly the working changes the path spec selects. */
ZOR_API gCommit *gIndexCommit(gIndex *index, gPathSpec *spec, const wchar_t *reference, const wchar_t *author,
                              const wchar_t *message);

/* Reverting working changes, settling conflicts with our side, and the
 * fix-ups that follow a change of working files. The caller writes the
 * index, except after gIndexResolve, which writes it itself. */
ZOR_API bool gIndexRevert(gIndex *index, gPathSpec *spec);
ZOR_API bool gIndexResolve(gIndex *index, gPathSpec *spec);
/* Working files the user may not write become read-only, the others
 * writable; every index path when the path spec is NULL. */
ZOR_API bool gIndexFixupFilemode(gIndex *index, gPathSpec *spec);
/* Staged empty ".gitkeep" files in the folder at path, its subfolders and
 * its ancestors below the working folder. */
ZOR_API bool gIndexFixupGitkeep(gIndex *index, const wchar_t *path);

ZOR_END_DECLS

#endif
