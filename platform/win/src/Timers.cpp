// Timers without a clock (win/Window.h): each is due once per SetTimer.
#include <map>
#include <mutex>
#include <utility>

#include "WindowTable.h"
#include "win/Message.h"
#include "win/Timer.h"
#include "win/Thread.h"

namespace qvwin {
namespace {

struct Timers {
  std::mutex lock;
  // By window and id: whether the timer is due.
  std::map<std::pair<HWND, UINT_PTR>, bool> due;
};

Timers& timers() {
  static auto* instance = new Timers;
  return *instance;
}

}  // namespace

bool fireTimers() {
  std::vector<std::pair<HWND, UINT_PTR>> firing;
  {
    Timers& all = timers();
    std::lock_guard<std::mutex> guard(all.lock);
    for (auto& [key, due] : all.due) {
      DWORD processId = 0;
      if (due && GetWindowThreadProcessId(key.first, &processId) == GetCurrentThreadId()) {
        firing.push_back(key);
        due = false;
      }
    }
  }
  for (const auto& [window, id] : firing)
    PostMessageW(window, WM_TIMER, id, 0);
  return !firing.empty();
}

}  // namespace qvwin

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT, void*) {
  if (!IsWindow(window) || id == 0)
    return 0;
  qvwin::Timers& all = qvwin::timers();
  std::lock_guard<std::mutex> guard(all.lock);
  all.due[{window, id}] = true;
  return id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  qvwin::Timers& all = qvwin::timers();
  std::lock_guard<std::mutex> guard(all.lock);
  return all.due.erase({window, id}) ? TRUE : FALSE;
}
