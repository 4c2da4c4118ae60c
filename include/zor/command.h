/* The command facade: one call per working-copy operation for the
 * collaboration plug-in. Every call names the working directory first; the
 * facade keeps a connection per working-directory text (the exact text, so
 * two spellings of one folder are two connections) with the repository
 * opened on it and a status tree of its index. Folders are kept in the
 * repository as a ".gitkeep" placeholder inside them: paths reported here
 * show a folder as its path ending in "/", and a folder path given to a
 * command stands for its placeholder. Calls on a directory that was never
 * connected fail at once. One thread at a time per process. */
#ifndef ZOR_COMMAND_H
#define ZOR_COMMAND_H

#include "zor/conflict.h"
#include "zor/drawing.h"
#include "zor/notify.h"
#include "zor/oid.h"
#include "zor/revision.h"

ZOR_BEGIN_DECLS

/* One reported path: a status code (0 unchanged, 1 added, 2 deleted,
 * 3 modified, 4 renamed, 10 conflicted, or a diff's own code), the old path
 * of a rename (else an empty text) and the path. Texts are lent for the
 * call. Return false to stop, where the call says it stops. */
typedef bool (*gCommandEntryFn)(int32_t status, const wchar_t *oldPath, const wchar_t *path, void *user);

/* One difference of a drawing comparison: type 0 only in the newer drawing,
 * 1 only in the older, 2 in both under different tags; the object number of
 * the record's key. */
typedef void (*gCommandDeltaFn)(int32_t type, int64_t object, void *user);

/* Selectors of gCommandCheckout's file form besides a commit id's address. */
#define G_COMMAND_HEAD_REVISION ((const gOid *)0)
#define G_COMMAND_PARENT_REVISION ((const gOid *)1)

/* Connections and the status tree. */
ZOR_API bool gCommandConnect(const wchar_t *workdir);
/* The result is the checkout's, also when the connection could not be made. */
ZOR_API bool gCommandBuild(const wchar_t *workdir, const wchar_t *url, const wchar_t *branch, const gOid *revision,
                           gNotify *notify);
ZOR_API void gCommandDisconnect(const wchar_t *workdir);
/* Rebuilds the status tree; a non-empty path must be known to the current
 * tree. The flags are not used. */
ZOR_API bool gCommandReload(const wchar_t *workdir, const wchar_t *path, int32_t flags);
/* The direct children of a folder ("" or NULL: the top). */
ZOR_API bool gCommandList(const wchar_t *workdir, const wchar_t *folder, gCommandEntryFn callback, void *user);
/* The changed and deleted paths at or below the paths, in path order; the
 * callback's result is not looked at. */
ZOR_API bool gCommandChangelist(const wchar_t *workdir, size_t count, const wchar_t *const *paths,
                                gCommandEntryFn callback, void *user);

/* Reading operations. */
/* The caller frees the list. */
ZOR_API gRevList *gCommandLog(const wchar_t *workdir, gRevSpec *query);
ZOR_API void gCommandLogDiff(const wchar_t *workdir, gRevision *revision, gCommandEntryFn callback, void *user);
/* What the server has newer for the paths. The cancel flag, when given,
 * stops the query and the reporting once it is set. */
ZOR_API void gCommandRefresh(const wchar_t *workdir, size_t count, const wchar_t *const *paths, const bool *cancel,
                             gCommandEntryFn callback, void *user);
ZOR_API bool gCommandCompare(const wchar_t *workdir, gDrawing *older, gDrawing *newer, gCommandDeltaFn callback,
                             void *user);
/* 0x10 read, 0x20 write, 0x40 export; 0 without a connection or rights. */
ZOR_API int32_t gCommandPrivilege(const wchar_t *workdir, const wchar_t *path);
/* The path is a pattern; the caller frees the analysis. */
ZOR_API gConflictAnalysis *gCommandConflictAnalyze(const wchar_t *workdir, const wchar_t *path);
/* The caller reloads afterwards. */
ZOR_API bool gCommandConflictResolve(const wchar_t *workdir, gConflictAnalysis *analysis);

/* Changing operations. The caller reloads after those that do not say
 * they reload. */
ZOR_API bool gCommandMkdir(const wchar_t *workdir, const wchar_t *folder);
ZOR_API bool gCommandAdd(const wchar_t *workdir, const wchar_t *path);
ZOR_API bool gCommandMove(const wchar_t *workdir, const wchar_t *oldPath, const wchar_t *newPath);
ZOR_API bool gCommandRm(const wchar_t *workdir, size_t count, const wchar_t *const *paths, gNotify *notify);
ZOR_API bool gCommandRevert(const wchar_t *workdir, size_t count, const wchar_t *const *paths, gNotify *notify);
ZOR_API bool gCommandCommit(const wchar_t *workdir, const wchar_t *author, const wchar_t *message, size_t count,
                            const wchar_t *const *paths, gNotify *notify);
/* Without a target, updates the working copy (or the path) to the revision
 * (NULL: the newest) and reloads. With a target, writes the path's content
 * at the selected revision (G_COMMAND_HEAD_REVISION, G_COMMAND_PARENT_REVISION
 * or a commit id on the first-parent line of the tracking branch) to the
 * target in the working folder. 0 done, 1 failed, -1 the revision's tree
 * could not be had. */
ZOR_API int gCommandCheckout(const wchar_t *workdir, const gOid *revision, const wchar_t *path, const wchar_t *target,
                             gNotify *notify);
/* 0 when the working copy (or the path) was set back and reloaded, else 1. */
ZOR_API int gCommandReset(const wchar_t *workdir, const gOid *revision, const wchar_t *path, gNotify *notify);
ZOR_API bool gCommandFetch(const wchar_t *workdir, const wchar_t *path, gNotify *notify);

ZOR_END_DECLS

#endif
