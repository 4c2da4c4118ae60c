/*
 * Lets any thread hand work to the thread that called attach, through a message-only window. post
 * queues the function and sends a message, and the window procedure then drains the queue; pump
 * drains it directly as well. pumpUntil repeats this until a condition holds or time runs out,
 * which keeps a waiting caller responsive.
 */
#include "host/Dispatcher.h"

#include <chrono>

#include "mfc/DialogDriver.h"
#include "win/Message.h"
#include "win/Thread.h"
#include "win/Window.h"

namespace {
const UINT kRunQueued = WM_APP + 0x100;
}

QvHostDispatcher& QvHostDispatcher::instance() {
  static QvHostDispatcher dispatcher;
  return dispatcher;
}

void QvHostDispatcher::attach() {
  // Attaching again drops the old window and any work still queued.
  detach();
  // A window class can be registered under its name only once, while attach may run many times.
  static const bool registered = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &QvHostDispatcher::procedure;
    windowClass.lpszClassName = L"QvHostDispatcher";
    return RegisterClassW(&windowClass) != 0;
  }();
  (void)registered;
  m_window = CreateWindowExW(0, L"QvHostDispatcher", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  std::lock_guard<std::mutex> guard(m_lock);
  m_mainThreadId = GetCurrentThreadId();
}

void QvHostDispatcher::detach() {
  if (m_window)
    DestroyWindow(m_window);
  m_window = nullptr;
  // Declared before the guard so that it is destroyed after the lock is released: destroying a
  // function may run code that calls back into the dispatcher.
  std::deque<Work> dropped;
  std::lock_guard<std::mutex> guard(m_lock);
  dropped.swap(m_queue);
}

void QvHostDispatcher::post(std::function<void()> work, const void* tag) {
  HWND window;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_queue.push_back(Work{std::move(work), tag});
    window = m_window;
  }
  // Without a window the work waits in the queue until pump runs it.
  if (window)
    PostMessageW(window, kRunQueued, 0, 0);
}

// Work already taken off the queue by runQueued is not stopped.
void QvHostDispatcher::cancel(const void* tag) {
  std::deque<Work> dropped;  // destroyed outside the lock
  std::lock_guard<std::mutex> guard(m_lock);
  for (auto it = m_queue.begin(); it != m_queue.end();) {
    if (it->tag == tag) {
      dropped.push_back(std::move(*it));
      it = m_queue.erase(it);
    } else {
      ++it;
    }
  }
}

void QvHostDispatcher::runQueued() {
  for (;;) {
    Work work;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      if (m_queue.empty())
        return;
      work = std::move(m_queue.front());
      m_queue.pop_front();
    }
    // Run without the lock, so the work may itself post or cancel. What it posts is run by this
    // same loop.
    work.run();
  }
}

LRESULT QvHostDispatcher::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kRunQueued)
    return DefWindowProcW(window, message, wParam, lParam);
  instance().runQueued();
  return 0;
}

void QvHostDispatcher::pump() {
  qvmfc::pumpMessages();
  runQueued();  // posted before the window existed
}

bool QvHostDispatcher::pumpUntil(const std::function<bool()>& done, DWORD milliseconds) {
  using Clock = std::chrono::steady_clock;
  // Not consulted when the wait is INFINITE.
  auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    pump();
    // Tested before the time, so a limit of 0 still pumps once and can succeed.
    if (done())
      return true;
    DWORD wait = INFINITE;
    if (milliseconds != INFINITE) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0)
        return false;
      wait = static_cast<DWORD>(left);
    }
    // Wakes for a new message or at the time limit. A thread that makes the condition true must
    // also cause a message, for instance through post, or an infinite wait goes on sleeping.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT);
  }
}
