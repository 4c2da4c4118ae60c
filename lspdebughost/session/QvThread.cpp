/*
 * Starts a thread whose body calls run() in rounds while loop is set and no stop is asked, and
 * ends it by waiting on its handle.
 */
#include "session/QvThread.h"

void CQvThread::start() {
  unsigned id = 0;
  uintptr_t handle = _beginthreadex(nullptr, 0, &CQvThread::body, this, 0, &id);
  if (!handle) {
    onStartFailed();
    return;
  }
  threadId = id;
  threadHandle = reinterpret_cast<HANDLE>(handle);
}

unsigned CQvThread::body(void* self) {
  auto* thread = static_cast<CQvThread*>(self);
  // run() is called at least once, even if the stop was asked before the thread began.
  do {
    try {
      thread->run();
    } catch (...) {
      // A failure inside one round must not end the process: the next
      // round starts afresh.
    }
  } while (thread->loop && !thread->stopRequested);
  return 0;
}

void CQvThread::stop() {
  stopRequested = true;
  join();
}

void CQvThread::join() {
  if (threadHandle == INVALID_HANDLE_VALUE)
    return;
  WaitForSingleObject(threadHandle, INFINITE);
  CloseHandle(threadHandle);
  // With the handle reset, a second join() returns at once and does not call onStopped() again.
  threadHandle = INVALID_HANDLE_VALUE;
  threadId = 0;
  onStopped();
}
