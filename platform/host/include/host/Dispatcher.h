// The host's main thread runs work posted from any thread: between script
// inputs, while it waits for input, and in modal loops (any loop that
// dispatches the main thread's messages runs it).
#pragma once
#include <deque>
#include <functional>
#include <mutex>

#include "host/Export.h"
#include "win/Types.h"

class QVHOST_API QvHostDispatcher {
public:
  static QvHostDispatcher& instance();

  // Makes the calling thread the main thread (the host's start-up does).
  void attach();
  // Drops the queued work; posts wait for the next attach.
  void detach();
  DWORD mainThreadId() const { return m_mainThreadId; }

  // Any thread: the work runs on the main thread at its next pump. The tag
  // names the work's owner for cancel().
  void post(std::function<void()> work, const void* tag = nullptr);
  // Drops the queued work of the owner (a module about to unload).
  void cancel(const void* tag);

  // Main thread: handles what its queue holds, without waiting.
  void pump();
  // Main thread: handles messages, waiting for them, until done() holds;
  // false when the time ran out first.
  bool pumpUntil(const std::function<bool()>& done, DWORD milliseconds);

private:
  QvHostDispatcher() = default;
  static LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void runQueued();

  struct Work {
    std::function<void()> run;
    const void* tag;
  };
  std::mutex m_lock;
  std::deque<Work> m_queue;
  HWND m_window = nullptr;
  DWORD m_mainThreadId = 0;
};
