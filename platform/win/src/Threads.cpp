/*
 * Runs Windows-style threads as detached POSIX threads behind waitable handles. CreateThread and
 * _beginthreadex both wrap the caller's routine in a function object and pass it to startThread,
 * which shares one ThreadObject between the returned handle and the running thread. runThread
 * stores the exit code in that object and then signals its end, which is what waiters and
 * GetExitCodeThread see.
 */
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <functional>

#include "MessageQueue.h"
#include "win/Thread.h"

namespace qvwin {
namespace {

class ThreadObject : public KernelObject {
public:
  explicit ThreadObject(DWORD thread) : id(thread) {}
  bool addWaitables(std::vector<Waitable>& out) override {
    out.push_back({ended.descriptor(), [this] { return ended.take(); }});
    return true;
  }
  const DWORD id;
  Signal ended{true};
  std::atomic<DWORD> exitCode{STILL_ACTIVE};
};

struct Start {
  std::shared_ptr<ThreadObject> thread;
  std::function<DWORD()> body;
};

// The thread's last steps run here, in this library, after the caller's
// routine has returned: a module that waits for the thread's handle can
// be unloaded as soon as the wait ends.
void* runThread(void* argument) {
  // Takes over the Start that startThread allocated, so it is freed when this function returns.
  std::unique_ptr<Start> start(static_cast<Start*>(argument));
  adoptThread(start->thread->id);
  DWORD code = start->body();
  // Destroying the body here releases what it captured before endThread runs and before a waiter
  // can wake.
  start->body = nullptr;
  endThread();
  // The code has to be stored before the signal, or a woken waiter could still read STILL_ACTIVE.
  start->thread->exitCode = code;
  start->thread->ended.set();
  return nullptr;
}

HANDLE startThread(std::function<DWORD()> body, DWORD* threadId) {
  auto thread = std::make_shared<ThreadObject>(newThreadId());
  prepareThread(thread->id);
  auto* start = new Start{thread, std::move(body)};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t native;
  int failed = pthread_create(&native, &attributes, runThread, start);
  pthread_attr_destroy(&attributes);
  if (failed) {
    // runThread did not start, so the Start still belongs to this function.
    delete start;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (threadId)
    *threadId = thread->id;
  return addHandle(thread);
}

}  // namespace
}  // namespace qvwin

HANDLE CreateThread(void*, size_t, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD, DWORD* threadId) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return qvwin::startThread([start, parameter] { return start(parameter); }, threadId);
}

uintptr_t _beginthreadex(void*, unsigned, unsigned (*start)(void*), void* argument, unsigned, unsigned* threadId) {
  if (!start)
    return 0;
  // The id goes through a local DWORD, so the caller's unsigned is written only on success.
  DWORD id = 0;
  HANDLE thread = qvwin::startThread([start, argument] { return static_cast<DWORD>(start(argument)); }, &id);
  if (thread && threadId)
    *threadId = id;
  return reinterpret_cast<uintptr_t>(thread);
}

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
  auto object = qvwin::findHandleAs<qvwin::ThreadObject>(thread);
  if (!object || !exitCode)
    return FALSE;
  *exitCode = object->exitCode;
  return TRUE;
}
