// Re-entrant mutexes: the message tables lock again while holding the lock.
#ifndef ZOR_SYSTEM_MUTEX_H
#define ZOR_SYSTEM_MUTEX_H

#include <uv.h>

typedef uv_mutex_t gMutex;

bool gMutexInit(gMutex *mutex);
void gMutexDestroy(gMutex *mutex);
void gMutexLock(gMutex *mutex);
void gMutexUnlock(gMutex *mutex);

#endif
