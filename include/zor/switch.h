/* Moving a working copy between states: switching to a branch (local or
 * public, optionally at a commit), updating the current branch to its
 * upstream, and listing the updates that wait, cached in tmp/updates.json. */
#ifndef ZOR_SWITCH_H
#define ZOR_SWITCH_H

#include "zor/checkout.h"
#include "zor/diff.h"

ZOR_BEGIN_DECLS

/* A NULL name, or "HEAD" in any case, means "master". */
ZOR_API bool gBranchCheckout(gRepository *repository, const wchar_t *name, const gOid *revision,
                             gCheckoutOpts *options);
ZOR_API bool gRepositoryUpdate(gRepository *repository, const gOid *target, gCheckoutOpts *options);
/* A nonzero fetch asks the server first; the caller frees the list. */
ZOR_API gDiffList *gRepositoryListUpdates(gRepository *repository, gPathSpec *spec, int fetch);

ZOR_END_DECLS

#endif
