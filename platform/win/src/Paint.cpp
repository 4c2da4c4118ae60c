/*
 * Keeps painting as state on each window. InvalidateRect widens the update area and sets
 * needsPaint; the message loop finds such windows through windowToPaint, while UpdateWindow sends
 * WM_PAINT at once. BeginPaint hands the area to the caller and clears the state together with the
 * previous drawing record, which paintedText and paintedOperations copy out. The cursor is a
 * separate value with its own lock.
 */
#include <algorithm>
#include <mutex>

#include "DeviceContext.h"
#include "WindowTable.h"
#include "win/Message.h"

namespace qvwin {

namespace {

// An empty first rectangle counts as nothing yet and gives the second unchanged. {0, 0, 10, 10}
// with {5, 5, 20, 8} gives {0, 0, 20, 10}.
RECT unite(const RECT& a, const RECT& b) {
  if (a.right <= a.left || a.bottom <= a.top)
    return b;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

std::mutex g_cursorLock;
HCURSOR g_cursor = nullptr;

}  // namespace

HWND windowToPaint(DWORD threadId, HWND filter) {
  // Handles are collected under the lock and tested after it is released, so that the window calls
  // below run without it.
  std::vector<HWND> candidates;
  {
    WindowTable& table = windowTable();
    std::lock_guard<std::mutex> guard(table.lock);
    for (const auto& [handle, entry] : table.windows)
      if (entry->threadId == threadId && entry->needsPaint)
        candidates.push_back(handle);
  }
  for (HWND window : candidates)
    if (IsWindowVisible(window) && (!filter || window == filter || IsChild(filter, window)))
      return window;
  return nullptr;
}

std::vector<TextDraw> paintedText(HWND window) {
  std::vector<TextDraw> drawn;
  withWindow(window, [&drawn](WindowEntry& entry) { drawn = entry.drawn; });
  return drawn;
}

std::vector<PaintOperation> paintedOperations(HWND window) {
  std::vector<PaintOperation> operations;
  withWindow(window, [&operations](WindowEntry& entry) { operations = entry.operations; });
  return operations;
}

}  // namespace qvwin

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  if (!paint)
    return nullptr;
  // Reading and clearing belong in one step, so that an InvalidateRect made later, even during
  // this paint, asks for a new one.
  bool found = qvwin::withWindow(window, [paint](qvwin::WindowEntry& entry) {
    *paint = PAINTSTRUCT{};
    paint->rcPaint = entry.update;
    paint->fErase = entry.erase;
    entry.needsPaint = false;
    entry.erase = false;
    entry.update = RECT{};
    entry.drawn.clear();
    entry.operations.clear();
  });
  if (!found)
    return nullptr;
  paint->hdc = qvwin::newContext(window, false);
  return paint->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
  if (paint)
    qvwin::freeContext(paint->hdc);
  return TRUE;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  return qvwin::withWindow(window, [rect, erase](qvwin::WindowEntry& entry) {
    // No rectangle means the whole client area.
    entry.update = qvwin::unite(entry.update, rect ? *rect : qvwin::clientRect(entry));
    entry.needsPaint = true;
    // One request to erase holds until BeginPaint, even if later calls do not ask for it.
    entry.erase = entry.erase || erase;
  });
}

BOOL UpdateWindow(HWND window) {
  bool needsPaint = false;
  // The flag is copied out first because the window procedure will normally call BeginPaint, which
  // enters withWindow itself.
  if (!qvwin::withWindow(window, [&needsPaint](qvwin::WindowEntry& entry) { needsPaint = entry.needsPaint; }))
    return FALSE;
  if (needsPaint && IsWindowVisible(window))
    SendMessageW(window, WM_PAINT, 0, 0);
  return TRUE;
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  auto id = reinterpret_cast<uintptr_t>(name);
  // Only the predefined cursors are supported: a number up to 0xFFFF in place of a name, which
  // then serves as the handle.
  if (instance || id > 0xFFFF)
    return nullptr;
  return reinterpret_cast<HCURSOR>(id);
}

HCURSOR SetCursor(HCURSOR cursor) {
  std::lock_guard<std::mutex> guard(qvwin::g_cursorLock);
  HCURSOR previous = qvwin::g_cursor;
  qvwin::g_cursor = cursor;
  return previous;
}

HCURSOR GetCursor() {
  std::lock_guard<std::mutex> guard(qvwin::g_cursorLock);
  return qvwin::g_cursor;
}
