// The "ScrollBar" class as a control: a range and a position within it. A
// scroll bar never moves itself; its parent moves it when it hears of a
// scroll (WM_HSCROLL, WM_VSCROLL).
#include <algorithm>

#include "ControlProcedures.h"

namespace qvwin {

namespace {

// A reversed range keeps its order; the position stays between its ends.
int clampToRange(const ControlState& control, int position) {
  // std::clamp needs its low bound first, so a range of 100 to 0 is put in order here; position
  // 130 then becomes 100.
  int low = std::min(control.minimum, control.maximum);
  int high = std::max(control.minimum, control.maximum);
  return std::clamp(position, low, high);
}

LRESULT scrollBarMessage(ControlState& control, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case SBM_SETRANGE:
      control.minimum = static_cast<int>(wParam);
      control.maximum = static_cast<int>(lParam);
      // The old position may lie outside the new range: 80 under a new range of 0 to 50 becomes
      // 50.
      control.position = clampToRange(control, control.position);
      return control.position;
    case SBM_GETRANGE:
      // Either pointer may be null when the caller wants one end only.
      if (wParam)
        *reinterpret_cast<int*>(wParam) = control.minimum;
      if (lParam)
        *reinterpret_cast<int*>(lParam) = control.maximum;
      return 0;
    case SBM_SETPOS: {
      // The answer is the position before the move, so it is saved before the new one is stored.
      int previous = control.position;
      control.position = clampToRange(control, static_cast<int>(wParam));
      return previous;
    }
    case SBM_GETPOS:
      return control.position;
    default:
      return 0;
  }
}

}  // namespace

LRESULT scrollBarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The handled messages are consecutive numbers from SBM_SETPOS to SBM_GETRANGE. A new message
  // outside that span would go to DefWindowProcW until this test is widened.
  if (message < SBM_SETPOS || message > SBM_GETRANGE)
    return DefWindowProcW(window, message, wParam, lParam);
  LRESULT result = withControl(window, LRESULT(0), [&](ControlState& control, WindowEntry&) {
    return scrollBarMessage(control, message, wParam, lParam);
  });
  // Only the two messages that change the state repaint, and they do so after withControl has
  // returned.
  if (message == SBM_SETPOS || message == SBM_SETRANGE)
    InvalidateRect(window, nullptr, TRUE);
  return result;
}

}  // namespace qvwin

// Serves only a scroll bar that is a window of its own (SB_CTL). The redraw flag is ignored, since
// the window procedure invalidates the control after a change anyway.
int SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL) {
  if (bar != SB_CTL)
    return FALSE;
  // A negative minimum such as -10 survives the trip through WPARAM, because the receiver casts it
  // back to int.
  SendMessageW(window, SBM_SETRANGE, static_cast<WPARAM>(minimum), maximum);
  return TRUE;
}

BOOL GetScrollRange(HWND window, int bar, int* minimum, int* maximum) {
  if (bar != SB_CTL)
    return FALSE;
  SendMessageW(window, SBM_GETRANGE, reinterpret_cast<WPARAM>(minimum), reinterpret_cast<LPARAM>(maximum));
  return TRUE;
}

// A result of 0 can mean that the position was 0 or that the bar is not SB_CTL.
int SetScrollPos(HWND window, int bar, int position, BOOL) {
  if (bar != SB_CTL)
    return 0;
  return static_cast<int>(SendMessageW(window, SBM_SETPOS, static_cast<WPARAM>(position), 0));
}

int GetScrollPos(HWND window, int bar) {
  if (bar != SB_CTL)
    return 0;
  return static_cast<int>(SendMessageW(window, SBM_GETPOS, 0, 0));
}
