// The fixed system metrics, the frames they give windows, and the pointer.
#include <mutex>

#include "WindowTable.h"

namespace qvwin {

namespace {

std::mutex g_cursorLock;
POINT g_cursor{0, 0};

}  // namespace

// Only one frame width applies, the sizing frame before the dialog frame before the border; a
// client edge adds to it. WS_CAPTION with WS_THICKFRAME gives frame 4 and caption 23, so {4, 27,
// 4, 4}.
RECT nonClientInsets(DWORD style, DWORD exStyle) {
  int frame = 0;
  if (style & WS_THICKFRAME)
    frame = GetSystemMetrics(SM_CXFRAME);
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    frame = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER)
    frame = GetSystemMetrics(SM_CXBORDER);
  if (exStyle & WS_EX_CLIENTEDGE)
    frame += GetSystemMetrics(SM_CXEDGE);
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set; a border alone
  // gets no caption.
  int caption = (style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CYCAPTION) : 0;
  return RECT{frame, frame + caption, frame, frame};
}

// Sizes stop at 0: with the insets {4, 27, 4, 4}, a window 100 by 20 gives 92 by 0, not 92 by -11.
RECT clientRect(const WindowEntry& entry) {
  RECT insets = nonClientInsets(entry.style, entry.exStyle);
  LONG width = entry.rect.right - entry.rect.left - insets.left - insets.right;
  LONG height = entry.rect.bottom - entry.rect.top - insets.top - insets.bottom;
  return RECT{0, 0, width > 0 ? width : 0, height > 0 ? height : 0};
}

// The caller holds the window table's lock. A child's rect is relative to its parent's client
// area, so the origins add up: a parent at (100, 100) with insets 4 and 27 and a frameless child
// at (10, 10) give (114, 137).
POINT clientOriginLocked(const WindowEntry& entry) {
  RECT insets = nonClientInsets(entry.style, entry.exStyle);
  POINT origin{entry.rect.left + insets.left, entry.rect.top + insets.top};
  if (WindowEntry* parent = entry.isChild() ? findWindowLocked(entry.parent) : nullptr) {
    POINT above = clientOriginLocked(*parent);
    origin.x += above.x;
    origin.y += above.y;
  }
  return origin;
}

}  // namespace qvwin

// nonClientInsets builds on these values, so changing a frame or caption size shifts client areas
// too. An unlisted index gives 0.
int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return 1920;
    case SM_CYSCREEN: return 1080;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 23;
    case 11:  // SM_CXICON
    case 12: return 32;
    case 49:  // SM_CXSMICON
    case 50: return 16;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    default: return 0;
  }
}

BOOL GetCursorPos(POINT* point) {
  if (!point)
    return FALSE;
  std::lock_guard<std::mutex> guard(qvwin::g_cursorLock);
  *point = qvwin::g_cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  std::lock_guard<std::mutex> guard(qvwin::g_cursorLock);
  qvwin::g_cursor = POINT{x, y};
  return TRUE;
}
