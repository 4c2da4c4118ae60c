// Re-entrant mutexes: the message tables lock again while holding the lock.
#ifndef ZOR_SYSTEM_MUTEX_H
#define ZOR_SYSTEM_MUTEX_H

#include <uv.h>

#include "zor/export.h"

typedef uv_mutex_t gMutex;

ZOR_BEGIN_DECLS

ZOR_API bool gMutexInit(gMutex *mutex);
ZOR_API void gMutexDestroy(gMutex *mutex);
ZOR_API void gMutexLock(gMutex *mutex);
ZOR_API void gMutexUnlock(gMutex *mutex);

ZOR_END_DECLS

#endif
