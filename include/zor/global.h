/* Library start-up and shutdown, thread bracketing and thread primitives. */
#ifndef ZOR_GLOBAL_H
#define ZOR_GLOBAL_H

#include <uv.h>
#include "zor/export.h"

/* Threads, thread-local slots and run-once guards are aliases of libuv's types, so their values
   also fit libuv's own calls; start-up and shutdown are declared in pairs, for the library and for
   a thread. */
ZOR_BEGIN_DECLS

typedef uv_thread_t gThread;
typedef uv_key_t gThreadkey;
typedef uv_once_t gThreadonce;
/* Initialise a guard with this once, before its first gThreadonceRun; resetting it later would let
   the function run again. */
#define G_THREADONCE_INIT UV_ONCE_INIT

ZOR_API bool gGlobalInit(const wchar_t *language, const wchar_t *locale);
ZOR_API bool gGlobalCleanup(void);
ZOR_API bool gThreadInit(void);
ZOR_API bool gThreadCleanup(void);
ZOR_API bool gThreadAtexit(void (*function)(void *), void *argument);

/* Returns (gThread)-1 on failure. */
ZOR_API gThread gThreadCreate(void (*function)(void *), void *argument);
ZOR_API gThread gThreadSelf(void);
/* Test for gThreadCreate's failure value first: (gThread)-1 names no thread to join. */
ZOR_API bool gThreadJoin(gThread thread);
ZOR_API bool gThreadkeyCreate(gThreadkey *key, void (*destructor)(void *));
ZOR_API void gThreadkeyDelete(gThreadkey *key);
ZOR_API void *gThreadkeyGet(gThreadkey *key);
ZOR_API void gThreadkeySet(gThreadkey *key, void *value);
ZOR_API void gThreadonceRun(gThreadonce *guard, void (*function)(void));

ZOR_API const wchar_t *gLangGlobal(void);
ZOR_API const wchar_t *gLangLocal(void);
ZOR_API const wchar_t *gLangProduct(void);

ZOR_END_DECLS

#endif
