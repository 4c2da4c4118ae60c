// What the library's own writers need of lock files beyond zor/file.h.
#ifndef ZOR_SYSTEM_FLOCK_H
#define ZOR_SYSTEM_FLOCK_H

#include "zor/file.h"

// Makes the guarded file's present content final while the lock stays
// held: the file is synced and the lock file's copy emptied and synced, so
// that a recovery after a crash keeps the new content instead of putting
// the copy back. False with the error set.
bool xFlockSettle(gFlock *lock);

#endif
