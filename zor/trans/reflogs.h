// The reference logs after a kill. libgit2 logs a reference's move as it
// makes it; a writer killed before the objects the move named were stored
// leaves an entry naming what the copy lacks, and git's gc, which keeps
// everything a log names, then fails on it.
#ifndef ZOR_TRANS_REFLOGS_H
#define ZOR_TRANS_REFLOGS_H

#include "zor/repository.h"

// Drops every log entry that names a missing object, or a commit with an
// object of its tree missing; each log changed is rewritten whole.
// REQUIRES: no writer lives (objects/writers.h).
void xReflogsDropMissing(gRepository *repository);

#endif
