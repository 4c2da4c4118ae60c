// The thread part of the bridge's pipe server, parse manager and session
// manager: a thread that runs run() again and again until a stop is asked.
// No exception leaves the thread: one that escapes run() is dropped and
// run() is called again.
#pragma once
#include <atomic>

#include "win/Thread.h"

class CQvThread {
public:
  CQvThread() = default;
  virtual ~CQvThread() = default;
  CQvThread(const CQvThread&) = delete;
  CQvThread& operator=(const CQvThread&) = delete;

  virtual void onStartFailed() {}
  virtual void onStopped() {}
  virtual void run() = 0;
  virtual void start();
  // Asks the thread to stop and waits for it to end. It does not wake a
  // blocked thread: each class wakes its own first.
  virtual void stop();

  // The thread ends when its current run() returns.
  void requestStop() { stopRequested = true; }
  DWORD id() const { return threadId; }

protected:
  // Waits without limit for the thread to end and lets go of it.
  void join();

  std::atomic<bool> stopRequested{false};
  bool loop = true;
  std::atomic<DWORD> threadId{0};
  HANDLE threadHandle = INVALID_HANDLE_VALUE;

private:
  static unsigned body(void* self);
};
