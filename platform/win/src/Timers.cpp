// Window timers on a clock that only the caller moves, so that what a
// timer does can be driven step by step without waiting.
#include <algorithm>
#include <mutex>

#include "win/Message.h"
#include "win/Window.h"

namespace {

// The interval is kept as it was asked for, 0 included, because runningTimers reports it; wherever
// due is computed it is raised to at least 1.
struct Timer {
  HWND window;
  UINT_PTR id;
  UINT interval;
  uint64_t due;
};

// Guards both the list and the clock below.
std::mutex g_timerLock;
std::vector<Timer> g_timers;
uint64_t g_now = 0;

}  // namespace

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, void*) {
  if (!window || !IsWindow(window))
    return 0;
  std::lock_guard<std::mutex> guard(g_timerLock);
  const uint64_t interval = std::max<UINT>(elapse, 1);
  // A timer is known by its window and id together: setting it again replaces the entry and
  // restarts its period from g_now.
  auto found = std::find_if(g_timers.begin(), g_timers.end(),
                            [&](const Timer& timer) { return timer.window == window && timer.id == id; });
  if (found != g_timers.end())
    *found = Timer{window, id, elapse, g_now + interval};
  else
    g_timers.push_back(Timer{window, id, elapse, g_now + interval});
  return id ? id : 1;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  std::lock_guard<std::mutex> guard(g_timerLock);
  auto gone = std::remove_if(g_timers.begin(), g_timers.end(),
                             [&](const Timer& timer) { return timer.window == window && timer.id == id; });
  const bool found = gone != g_timers.end();
  g_timers.erase(gone, g_timers.end());
  return found ? TRUE : FALSE;
}

namespace qvwin {

void advanceTimerClock(uint64_t milliseconds) {
  std::vector<std::pair<HWND, UINT_PTR>> fired;
  {
    std::lock_guard<std::mutex> guard(g_timerLock);
    g_now += milliseconds;
    // Timers whose window is gone are dropped before the due check, so they don't reach the fired
    // list.
    auto gone = [](const Timer& timer) { return !IsWindow(timer.window); };
    g_timers.erase(std::remove_if(g_timers.begin(), g_timers.end(), gone), g_timers.end());
    for (Timer& timer : g_timers)
      if (timer.due <= g_now) {
        fired.emplace_back(timer.window, timer.id);
        const uint64_t interval = std::max<UINT>(timer.interval, 1);
        // One call fires a timer at most once, however many periods have passed. With interval 10,
        // due 10 and g_now 35, due moves on by (25 / 10 + 1) * 10 = 30, to 40.
        timer.due += ((g_now - timer.due) / interval + 1) * interval;
      }
  }
  // The lock is released by now, so PostMessageW runs without g_timerLock held.
  for (const auto& [window, id] : fired)
    PostMessageW(window, WM_TIMER, id, 0);
}

std::vector<std::pair<UINT_PTR, UINT>> runningTimers(HWND window) {
  std::lock_guard<std::mutex> guard(g_timerLock);
  std::vector<std::pair<UINT_PTR, UINT>> running;
  for (const Timer& timer : g_timers)
    if (timer.window == window)
      running.emplace_back(timer.id, timer.interval);
  return running;
}

}  // namespace qvwin
