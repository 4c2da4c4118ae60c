// Whether a tree checkout may write and hash its files as they are stored,
// without asking libgit2 for each path which filters apply.
#ifndef ZOR_OBJECTS_CHECKOUTFILTERS_H
#define ZOR_OBJECTS_CHECKOUTFILTERS_H

#include "zor/diff.h"
#include "zor/repository.h"

// True when no filter can apply to any path the incoming changes name, in
// either direction: no attribute file exists anywhere libgit2 would read
// one for these paths (the system's, the user's, the repository's own, and
// each of their folders' ".gitattributes" in the working folder and in the
// index), none is among the changes, and the repository's settings alone
// give no filter. False whenever that cannot be shown.
bool xCheckoutUnfiltered(gRepository *repository, gDiffList *incoming);

#endif
