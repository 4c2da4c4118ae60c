// Timers, headless: no clock runs. A timer set with SetTimer is due once
// from the moment it is set (again); qvwin::fireTimers posts WM_TIMER for
// the due timers of the calling thread's windows, which the modal loops do
// when they idle (mfc/Wnd.h) and drivers do to let time pass
// (mfc/TimerDriver.h). So a timer fires once per SetTimer, however long its
// period.
#pragma once
#include "win/Window.h"

#define WM_TIMER 0x0113

QVWIN_API UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, void* timerProc);
QVWIN_API BOOL KillTimer(HWND window, UINT_PTR id);

namespace qvwin {
// Posts WM_TIMER for every due timer of this thread; false when none was.
QVWIN_API bool fireTimers();
}  // namespace qvwin
