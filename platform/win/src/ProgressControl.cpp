// The "msctls_progress32" class: a range and a position clamped into it.
#include <algorithm>

#include "ControlProcedures.h"
#include "win/CommonControls.h"

namespace qvwin {

namespace {

// A reversed range is handled first because std::clamp requires low <= high; a range of 10 to 5
// puts any position at 10.
int clampInto(const ControlState& control, int position) {
  return control.maximum < control.minimum ? control.minimum
                                           : std::clamp(position, control.minimum, control.maximum);
}

LRESULT progressMessage(ControlState& control, UINT message, WPARAM wParam, LPARAM lParam) {
  // Setting or moving the position answers with the value from before the change.
  int old = control.position;
  switch (message) {
    case PBM_SETRANGE: {
      // MAKELONG keeps the low 16 bits of each limit.
      LRESULT previous = MAKELONG(control.minimum, control.maximum);
      control.minimum = LOWORD(lParam);
      control.maximum = HIWORD(lParam);
      // New limits can leave the position outside: 80 becomes 50 when the range changes to 0 to
      // 50.
      control.position = clampInto(control, control.position);
      return previous;
    }
    case PBM_SETRANGE32: {
      LRESULT previous = MAKELONG(control.minimum, control.maximum);
      control.minimum = static_cast<int>(wParam);
      control.maximum = static_cast<int>(lParam);
      control.position = clampInto(control, control.position);
      return previous;
    }
    case PBM_GETRANGE: {
      if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) {
        range->iLow = control.minimum;
        range->iHigh = control.maximum;
      }
      // wParam picks the returned limit, whether or not a PBRANGE was passed.
      return wParam ? control.minimum : control.maximum;
    }
    case PBM_SETPOS: control.position = clampInto(control, static_cast<int>(wParam)); return old;
    // The cast lets a step be negative: 30 moved by -50 in 0 to 100 stops at 0, and 30 is
    // returned.
    case PBM_DELTAPOS: control.position = clampInto(control, old + static_cast<int>(wParam)); return old;
    case PBM_GETPOS: return control.position;
    default: return 0;
  }
}

}  // namespace

LRESULT progressProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message < PBM_SETRANGE || message > PBM_GETPOS)
    return DefWindowProcW(window, message, wParam, lParam);
  LRESULT result = withControl(window, LRESULT(0), [&](ControlState& control, WindowEntry&) {
    return progressMessage(control, message, wParam, lParam);
  });
  InvalidateRect(window, nullptr, TRUE);
  return result;
}

}  // namespace qvwin
