#include "zor/global.h"

#include <map>

#include "zor/error.h"
#include "common/failure.h"
#include "system/mutex.h"

namespace {

const wchar_t kSource[] = L"system/thread";

// Destructors of the library's thread keys. It lives from module load to
// module unload, independent of start-up, because per-thread values can be
// made before gGlobalInit and freed after gGlobalCleanup.
struct KeyRegistry {
    gMutex mutex;
    std::map<gThreadkey *, void (*)(void *)> destructors;

    KeyRegistry() { gMutexInit(&mutex); }
    ~KeyRegistry() { gMutexDestroy(&mutex); }
};

KeyRegistry &registry()
{
    static KeyRegistry instance;
    return instance;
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
    KeyRegistry &keys = registry();
    gMutexLock(&keys.mutex);
    for (auto &entry : keys.destructors) {
        void *value = uv_key_get(entry.first);
        uv_key_set(entry.first, nullptr);
        if (entry.second && value)
            entry.second(value);
    }
    gMutexUnlock(&keys.mutex);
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
    KeyRegistry &keys = registry();
    gMutexLock(&keys.mutex);
    keys.destructors[key] = destructor;
    gMutexUnlock(&keys.mutex);
    return true;
}

void gThreadkeyDelete(gThreadkey *key)
{
    uv_key_delete(key);
    KeyRegistry &keys = registry();
    gMutexLock(&keys.mutex);
    keys.destructors.erase(key);
    gMutexUnlock(&keys.mutex);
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
