/* The working-copy shell: one entry point per whole operation on a working
 * copy, each taking the index under its lock when it needs it. A shell is
 * the repository handle itself. */
#ifndef ZOR_SHELL_H
#define ZOR_SHELL_H

#include "zor/checkout.h"
#include "zor/conflict.h"
#include "zor/diff.h"
#include "zor/revision.h"
#include "zor/status.h"

ZOR_BEGIN_DECLS

ZOR_API gRepository *gShellOpen(const wchar_t *path);
ZOR_API void gShellFree(gRepository *shell);
ZOR_API const wchar_t *gShellPath(gRepository *shell);
ZOR_API bool gShellAdd(gRepository *shell, gPathSpec *spec);
ZOR_API bool gShellRm(gRepository *shell, gPathSpec *spec);
ZOR_API bool gShellMv(gRepository *shell, const wchar_t *oldPath, const wchar_t *newPath);
ZOR_API bool gShellRefresh(gRepository *shell, gPathSpec *spec);
ZOR_API bool gShellRevertChanges(gRepository *shell, gPathSpec *spec);
ZOR_API gStatusList *gShellStatus(gRepository *shell, gPathSpec *spec);
ZOR_API gConflictAnalysis *gShellConflict(gRepository *shell, gPathSpec *spec);
ZOR_API bool gShellResolve(gRepository *shell, gConflictAnalysis *analysis);
/* A NULL spec commits the whole staged index. */
ZOR_API bool gShellCommit(gRepository *shell, gPathSpec *spec, const wchar_t *author, const wchar_t *message);
ZOR_API gRevList *gShellLog(gRepository *shell, gRevSpec *query);
ZOR_API bool gShellCheckout(const wchar_t *url, const wchar_t *path, const wchar_t *branch, const gOid *revision,
                            gCheckoutOpts *options);
ZOR_API bool gShellUpdate(gRepository *shell, const gOid *revision, gCheckoutOpts *options);
ZOR_API bool gShellRevertToRevision(gRepository *shell, const gOid *revision, gCheckoutOpts *options);
ZOR_API gDiffList *gShellListUpdates(gRepository *shell, gPathSpec *spec, int refresh);

ZOR_END_DECLS

#endif
