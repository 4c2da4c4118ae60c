#include "zor/global.h"

#include <pthread.h>

#include <algorithm>

#include "zor/error.h"
#include "common/failure.h"
#include "system/mutex.h"

namespace {

const wchar_t kSource[] = L"system/thread";

// Destructors of the library's thread keys, in a table of static storage
// that is never torn down: a thread may end after the library's static
// objects are gone (libuv joins its pool's threads at the process's end)
// and still release its values through it, and a library unloaded leaves
// nothing of it on the heap. The library makes a few keys; the table holds
// far more.
struct KeyEntry {
    gThreadkey *key;
    void (*destructor)(void *);
};
const size_t kKeysMax = 64;
pthread_mutex_t keysLock = PTHREAD_MUTEX_INITIALIZER;
KeyEntry keys[kKeysMax];
size_t keyCount = 0;

// The entry of the key; keysLock held.
KeyEntry *xEntry(gThreadkey *key)
{
    for (size_t i = 0; i < keyCount; ++i)
        if (keys[i].key == key)
            return &keys[i];
    return nullptr;
}

} // namespace

bool gMutexInit(gMutex *mutex)
{
    return uv_mutex_init_recursive(mutex) == 0;
}

void gMutexDestroy(gMutex *mutex) { uv_mutex_destroy(mutex); }
void gMutexLock(gMutex *mutex) { uv_mutex_lock(mutex); }
void gMutexUnlock(gMutex *mutex) { uv_mutex_unlock(mutex); }

bool gThreadInit(void)
{
    return true;
}

bool gThreadCleanup(void)
{
    // The destructors run without the lock: one may make a key of its own.
    pthread_mutex_lock(&keysLock);
    KeyEntry held[kKeysMax];
    size_t count = keyCount;
    std::copy(keys, keys + count, held);
    pthread_mutex_unlock(&keysLock);
    for (size_t i = 0; i < count; ++i) {
        void *value = uv_key_get(held[i].key);
        uv_key_set(held[i].key, nullptr);
        if (held[i].destructor && value)
            held[i].destructor(value);
    }
    return true;
}

bool gThreadAtexit(void (*)(void *), void *)
{
    return false;
}

gThread gThreadCreate(void (*function)(void *), void *argument)
{
    uv_thread_t thread;
    int result = uv_thread_create(&thread, function, argument);
    if (result != 0) {
        gRaiseUvErr(result, nullptr);
        X_LOG_FAILURE(kSource);
        return static_cast<gThread>(-1);
    }
    return thread;
}

gThread gThreadSelf(void)
{
    return uv_thread_self();
}

bool gThreadJoin(gThread thread)
{
    int result = uv_thread_join(&thread);
    if (result != 0) {
        gRaiseUvErr(result, nullptr);
        X_LOG_FAILURE(kSource);
        return false;
    }
    return true;
}

bool gThreadkeyCreate(gThreadkey *key, void (*destructor)(void *))
{
    int result = uv_key_create(key);
    if (result != 0) {
        gRaiseUvErr(result, nullptr);
        X_LOG_FAILURE(kSource);
        return false;
    }
    pthread_mutex_lock(&keysLock);
    KeyEntry *entry = xEntry(key);
    if (!entry && keyCount < kKeysMax)
        entry = &keys[keyCount++];
    if (entry)
        *entry = {key, destructor};
    pthread_mutex_unlock(&keysLock);
    if (!entry) {
        uv_key_delete(key);
        X_NO_MEMORY(kSource);
        return false;
    }
    return true;
}

void gThreadkeyDelete(gThreadkey *key)
{
    uv_key_delete(key);
    pthread_mutex_lock(&keysLock);
    if (KeyEntry *entry = xEntry(key))
        *entry = keys[--keyCount];
    pthread_mutex_unlock(&keysLock);
}

void *gThreadkeyGet(gThreadkey *key)
{
    return uv_key_get(key);
}

void gThreadkeySet(gThreadkey *key, void *value)
{
    uv_key_set(key, value);
}

void gThreadonceRun(gThreadonce *guard, void (*function)(void))
{
    uv_once(guard, function);
}
