/*
 * Carries out the calls that read and change a window's state: text, position, z-order,
 * visibility, focus, activation and capture, along with the default message handling. Most of them
 * find the entry in the shared table and work on it under its lock, often through withWindow.
 * Messages and callbacks go out after the lock is released, because their handlers may call back
 * into these functions and the mutex is not recursive. Values needed for such a message are
 * therefore copied out first. Windows of other programs live in the same table with thread id 0
 * and react only to system commands.
 */
#include <algorithm>
#include <atomic>
#include <cwchar>

#include "WindowTable.h"
#include "win/Error.h"
#include "win/Gdi.h"
#include "win/Message.h"

using qvwin::WindowEntry;
using qvwin::WindowTable;

namespace qvwin {
namespace {

// Also makes the window visible, unlike minimise, which leaves WS_VISIBLE alone. ShowWindow
// therefore sets that bit itself before minimising.
void restore(WindowEntry& entry) {
  entry.style &= ~WS_MINIMIZE;
  entry.style |= WS_VISIBLE;
  entry.journal.push_back(L"restore");
}

void minimise(WindowEntry& entry) {
  entry.style |= WS_MINIMIZE;
  entry.journal.push_back(L"minimize");
}

}  // namespace

void placeInZOrder(WindowTable& table, WindowEntry& entry, HWND insertAfter) {
  auto& order = table.zOrder;
  // Taken out first, so the handle is never listed twice.
  order.erase(std::remove(order.begin(), order.end(), entry.handle), order.end());
  if (insertAfter == HWND_TOPMOST) {
    entry.topmost = true;
    entry.journal.push_back(L"topmost");
  } else if (insertAfter == HWND_NOTOPMOST) {
    entry.topmost = false;
    entry.journal.push_back(L"notopmost");
  } else {
    entry.journal.push_back(L"top");
  }
  // Front of its band: topmost windows lead the others.
  auto position = order.begin();
  // The count test guards the `[]` after it, which would insert a null entry for an unknown
  // handle. With T1 and T2 topmost in the order T1, T2, A, B, raising B gives T1, T2, B, A; making
  // it topmost gives B, T1, T2, A.
  if (!entry.topmost)
    while (position != order.end() && table.windows.count(*position) && table.windows[*position]->topmost)
      ++position;
  order.insert(position, entry.handle);
}

// DefWindowProcW also sends this process's own windows here, for system commands other than
// closing.
LRESULT foreignWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_SYSCOMMAND)
    return 0;
  withWindow(window, [wParam](WindowEntry& entry) {
    // The low four bits of a system command are reserved for the system and are masked off: 0xF122
    // still matches SC_RESTORE, 0xF120.
    if ((wParam & 0xFFF0) == SC_RESTORE)
      restore(entry);
    else if ((wParam & 0xFFF0) == SC_MINIMIZE)
      minimise(entry);
  });
  return 0;
}

// Leaves `threadId` at 0, the mark by which removeProgramWindows and windowsOfThread tell this
// window from the process's own.
HWND addProgramWindow(DWORD processId, const std::wstring& title, int showCommand) {
  auto entry = std::make_shared<WindowEntry>();
  entry->className = L"QvProgramWindow";
  entry->text = title;
  entry->processId = processId;
  entry->style = WS_VISIBLE;
  if (showCommand == SW_SHOWMINIMIZED || showCommand == SW_MINIMIZE || showCommand == SW_SHOWMINNOACTIVE)
    entry->style |= WS_MINIMIZE;
  // Entries ask for painting by default, but no thread here owns this window.
  entry->needsPaint = false;
  return addWindow(std::move(entry));
}

void removeProgramWindows(DWORD processId) {
  WindowTable& table = windowTable();
  std::lock_guard<std::mutex> guard(table.lock);
  for (auto it = table.windows.begin(); it != table.windows.end();) {
    // Both tests are needed: CreateWindowExW records a process id too, and the thread id of 0 is
    // what spares the process's own windows.
    if (it->second->threadId == 0 && it->second->processId == processId) {
      // Uses the handle in `it->first`, so it has to precede the erase that invalidates the
      // iterator.
      table.zOrder.erase(std::remove(table.zOrder.begin(), table.zOrder.end(), it->first), table.zOrder.end());
      it = table.windows.erase(it);
    } else {
      ++it;
    }
  }
}

// Returns a copy made under the lock, empty for an unknown window.
std::vector<std::wstring> windowJournal(HWND window) {
  std::vector<std::wstring> journal;
  withWindow(window, [&](WindowEntry& entry) { journal = entry.journal; });
  return journal;
}

}  // namespace qvwin

// The fallback for messages a procedure does not handle; others get 0. The text cases write or
// read the entry directly through functions that send no message, so they cannot loop back here.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT:
      return SetWindowTextW(window, reinterpret_cast<LPCWSTR>(lParam));
    case WM_GETTEXT:
      return GetWindowTextW(window, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
      return GetWindowTextLengthW(window);
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      // Nonzero reports the background as erased.
      return 1;
    case WM_SETFONT:
      qvwin::withWindow(window, [wParam](WindowEntry& entry) { entry.font = reinterpret_cast<HGDIOBJ>(wParam); });
      return 0;
    case WM_GETFONT: {
      HGDIOBJ font = nullptr;
      qvwin::withWindow(window, [&font](WindowEntry& entry) { font = entry.font; });
      return reinterpret_cast<LRESULT>(font);
    }
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SYSCOMMAND:
      // Sent as WM_CLOSE rather than destroying the window at once, so that its own procedure can
      // ask the user or refuse.
      if ((wParam & 0xFFF0) == SC_CLOSE)
        return SendMessageW(window, WM_CLOSE, 0, 0);
      return qvwin::foreignWindowMessage(window, message, wParam, lParam);
    default:
      return 0;
  }
}

int GetClassNameW(HWND window, LPWSTR name, int size) {
  std::wstring className;
  if (!name || size <= 0 || !qvwin::withWindow(window, [&](WindowEntry& entry) { className = entry.className; }))
    return 0;
  // One place is kept for the terminator, and a longer name is cut. The result counts the
  // characters copied, without the terminator.
  size_t n = std::min(className.size(), static_cast<size_t>(size - 1));
  wmemcpy(name, className.data(), n);
  name[n] = L'\0';
  return static_cast<int>(n);
}

// A child yields its parent and a WS_POPUP window its owner. Other top-level windows yield null
// even if they have an owner, as do message-only ones.
HWND GetParent(HWND window) {
  HWND parent = nullptr;
  qvwin::withWindow(window, [&](WindowEntry& entry) {
    if (entry.parent != HWND_MESSAGE)
      parent = entry.parent ? entry.parent : (entry.style & WS_POPUP) ? entry.owner : nullptr;
  });
  return parent;
}

// Climbs the parent links, so a grandchild counts too, while a window is not its own child. The
// climb ends when a top-level window's null parent finds no entry.
BOOL IsChild(HWND parent, HWND window) {
  WindowTable& table = qvwin::windowTable();
  std::lock_guard<std::mutex> guard(table.lock);
  for (WindowEntry* entry = qvwin::findWindowLocked(window); entry && entry->parent != HWND_MESSAGE;
       entry = qvwin::findWindowLocked(entry->parent))
    if (entry->parent == parent && parent)
      return TRUE;
  return FALSE;
}

// Searches direct children only. They are visited in creation order, so the oldest wins if two
// share an id.
HWND GetDlgItem(HWND dialog, int id) {
  WindowTable& table = qvwin::windowTable();
  std::lock_guard<std::mutex> guard(table.lock);
  if (WindowEntry* entry = qvwin::findWindowLocked(dialog))
    for (HWND child : entry->children)
      if (table.windows[child]->id == id)
        return child;
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return nullptr;
}

HWND GetWindow(HWND window, UINT command) {
  WindowTable& table = qvwin::windowTable();
  std::lock_guard<std::mutex> guard(table.lock);
  // Tested before the lookup, since the desktop has no entry. Its first child is the front window
  // of the z-order.
  if (window == qvwin::kDesktopWindow)
    return command == GW_CHILD && !table.zOrder.empty() ? table.zOrder.front() : nullptr;
  WindowEntry* entry = qvwin::findWindowLocked(window);
  if (!entry)
    return nullptr;
  if (command == GW_CHILD)
    return entry->children.empty() ? nullptr : *entry->children.begin();
  if (command == GW_OWNER)
    return entry->owner;
  // Children are walked in creation order, top-level windows front to back. A message-only window
  // gets an empty list and so ends at the null return below.
  std::vector<HWND> siblings;
  if (entry->isChild()) {
    const std::set<HWND>& children = table.windows[entry->parent]->children;
    siblings.assign(children.begin(), children.end());
  } else if (entry->isTopLevel()) {
    siblings = table.zOrder;
  }
  auto at = std::find(siblings.begin(), siblings.end(), window);
  if (at == siblings.end())
    return nullptr;
  // The window itself was found in the list, so front and back exist.
  switch (command) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return at + 1 == siblings.end() ? nullptr : *(at + 1);
    case GW_HWNDPREV: return at == siblings.begin() ? nullptr : *(at - 1);
    default: return nullptr;
  }
}

int GetDlgCtrlID(HWND window) {
  int id = 0;
  qvwin::withWindow(window, [&](WindowEntry& entry) { id = static_cast<int>(entry.id); });
  return id;
}

// Stores the text without sending WM_SETTEXT. Null is stored as empty text.
BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  return qvwin::withWindow(window, [text](WindowEntry& entry) { entry.text = text ? text : L""; });
}

// With room for 4 characters, "Hello" becomes "Hel" plus the terminator and the result is 3. The
// buffer is emptied first, so an unknown window leaves an empty string.
int GetWindowTextW(HWND window, LPWSTR buffer, int size) {
  if (!buffer || size <= 0)
    return 0;
  int n = 0;
  buffer[0] = L'\0';
  qvwin::withWindow(window, [&](WindowEntry& entry) {
    n = static_cast<int>(std::min<size_t>(entry.text.size(), static_cast<size_t>(size - 1)));
    wmemcpy(buffer, entry.text.data(), static_cast<size_t>(n));
    buffer[n] = L'\0';
  });
  return n;
}

// The terminator is not counted, so a buffer for the whole text needs one character more.
int GetWindowTextLengthW(HWND window) {
  int n = 0;
  qvwin::withWindow(window, [&](WindowEntry& entry) { n = static_cast<int>(entry.text.size()); });
  return n;
}

// Changes the entry in a single locked step, then sends WM_SIZE if the width or height differs
// from before. A pure move sends nothing, but the window is marked for a full repaint either way.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  bool resized = false;
  RECT client{};
  BOOL found = qvwin::withWindow(window, [&](WindowEntry& entry) {
    const RECT before = entry.rect;
    if (!(flags & SWP_NOMOVE)) {
      // The move keeps the size and the resize keeps the corner, so each works without the other.
      // From (10, 10, 110, 60), a move to (20, 30) gives (20, 30, 120, 80); a size of 200 by 100
      // then gives (20, 30, 220, 130).
      LONG w = entry.rect.right - entry.rect.left, h = entry.rect.bottom - entry.rect.top;
      entry.rect = RECT{x, y, x + w, y + h};
    }
    if (!(flags & SWP_NOSIZE)) {
      entry.rect.right = entry.rect.left + width;
      entry.rect.bottom = entry.rect.top + height;
    }
    if (flags & SWP_SHOWWINDOW)
      entry.style |= WS_VISIBLE;
    if (flags & SWP_HIDEWINDOW)
      entry.style &= ~WS_VISIBLE;
    // Only top-level windows have a place in the z-order. The lock that placeInZOrder requires is
    // held by withWindow.
    if (!(flags & SWP_NOZORDER) && entry.isTopLevel())
      qvwin::placeInZOrder(qvwin::windowTable(), entry, insertAfter);
    entry.needsPaint = true;
    entry.update = qvwin::clientRect(entry);
    resized = entry.rect.right - entry.rect.left != before.right - before.left ||
              entry.rect.bottom - entry.rect.top != before.bottom - before.top;
    // Copied for the message below, which runs without access to the entry. The rectangle starts
    // at (0, 0), so its right and bottom are the client width and height.
    client = entry.update;
  });
  // As on Windows, a window learns its new size (outside the table's lock).
  if (resized)
    SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  return found;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
  // SWP_NOZORDER makes the null insert-after handle irrelevant.
  return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  if (!rect)
    return FALSE;
  if (window == qvwin::kDesktopWindow) {
    *rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return TRUE;
  }
  WindowTable& table = qvwin::windowTable();
  std::lock_guard<std::mutex> guard(table.lock);
  WindowEntry* entry = qvwin::findWindowLocked(window);
  if (!entry)
    return FALSE;
  *rect = entry->rect;
  // A child's rectangle is stored relative to its parent's client area and is shifted to the
  // screen here. With that area starting at (100, 80), a child at (5, 5, 55, 25) is reported as
  // (105, 85, 155, 105).
  if (WindowEntry* parent = entry->isChild() ? qvwin::findWindowLocked(entry->parent) : nullptr) {
    POINT origin = qvwin::clientOriginLocked(*parent);
    *rect = RECT{rect->left + origin.x, rect->top + origin.y, rect->right + origin.x, rect->bottom + origin.y};
  }
  return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
  WindowTable& table = qvwin::windowTable();
  std::lock_guard<std::mutex> guard(table.lock);
  WindowEntry* entry = qvwin::findWindowLocked(window);
  if (!entry || !point)
    return FALSE;
  POINT origin = qvwin::clientOriginLocked(*entry);
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
  WindowTable& table = qvwin::windowTable();
  std::lock_guard<std::mutex> guard(table.lock);
  WindowEntry* entry = qvwin::findWindowLocked(window);
  if (!entry || !point)
    return FALSE;
  POINT origin = qvwin::clientOriginLocked(*entry);
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

// Both steps work on one offset, which is then added to each point. If `from` starts at (100, 50)
// and `to` at (30, 20), the offset is (70, 30). A null handle stands for the screen and adds
// nothing.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  POINT offset{0, 0};
  if (from)
    ClientToScreen(from, &offset);
  if (to)
    ScreenToClient(to, &offset);
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += offset.x;
    points[i].y += offset.y;
  }
  return MAKELONG(offset.x, offset.y);
}

BOOL GetClientRect(HWND window, RECT* rect) {
  if (!rect)
    return FALSE;
  return qvwin::withWindow(window, [rect](WindowEntry& entry) {
    *rect = qvwin::clientRect(entry);
  });
}

// The result tells whether the window was visible before, not whether the call succeeded.
BOOL ShowWindow(HWND window, int command) {
  bool wasVisible = false;
  bool found = qvwin::withWindow(window, [&](WindowEntry& entry) {
    wasVisible = entry.visible();
    switch (command) {
      case SW_HIDE:
        entry.style &= ~WS_VISIBLE;
        break;
      case SW_MINIMIZE:
      case SW_SHOWMINIMIZED:
      case SW_SHOWMINNOACTIVE:
        entry.style |= WS_VISIBLE;
        qvwin::minimise(entry);
        break;
      case SW_RESTORE:
      case SW_SHOWNORMAL:
        qvwin::restore(entry);
        break;
      default:
        entry.style |= WS_VISIBLE;
        break;
    }
    // Only the change from hidden to shown asks for painting; showing a visible window again does
    // not.
    if (!wasVisible && entry.visible()) {
      entry.needsPaint = true;
      entry.update = qvwin::clientRect(entry);
    }
  });
  return found && wasVisible;
}

// A window counts as visible only if its ancestors are too: a shown button in a hidden dialog
// gives FALSE.
BOOL IsWindowVisible(HWND window) {
  WindowTable& table = qvwin::windowTable();
  std::lock_guard<std::mutex> guard(table.lock);
  WindowEntry* entry = qvwin::findWindowLocked(window);
  for (; entry; entry = qvwin::findWindowLocked(entry->parent)) {
    if (!entry->visible())
      return FALSE;
    if (!entry->parent || entry->parent == HWND_MESSAGE)
      return TRUE;
  }
  return FALSE;
}

BOOL IsIconic(HWND window) {
  bool minimised = false;
  qvwin::withWindow(window, [&](WindowEntry& entry) { minimised = entry.minimised(); });
  return minimised;
}

// Returns whether the window was disabled before the call, so a caller can put the old state back.
BOOL EnableWindow(HWND window, BOOL enable) {
  bool wasDisabled = false;
  qvwin::withWindow(window, [&](WindowEntry& entry) {
    wasDisabled = (entry.style & WS_DISABLED) != 0;
    if (enable)
      entry.style &= ~WS_DISABLED;
    else
      entry.style |= WS_DISABLED;
  });
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
  bool enabled = false;
  qvwin::withWindow(window, [&](WindowEntry& entry) { enabled = !(entry.style & WS_DISABLED); });
  return enabled;
}

// An unknown or null handle leaves the active window as it was. The null result can also mean that
// no window was active.
HWND SetActiveWindow(HWND window) {
  WindowTable& table = qvwin::windowTable();
  std::lock_guard<std::mutex> guard(table.lock);
  WindowEntry* entry = qvwin::findWindowLocked(window);
  if (!entry)
    return nullptr;
  entry->journal.push_back(L"activate");
  HWND previous = table.active;
  table.active = window;
  return previous;
}

HWND GetActiveWindow() {
  WindowTable& table = qvwin::windowTable();
  std::lock_guard<std::mutex> guard(table.lock);
  return table.active;
}

// Null is accepted and takes the focus away. Setting the focus where it already is sends no
// messages.
HWND SetFocus(HWND window) {
  WindowTable& table = qvwin::windowTable();
  HWND previous;
  {
    std::lock_guard<std::mutex> guard(table.lock);
    if (window && !qvwin::findWindowLocked(window))
      return nullptr;
    previous = table.focus;
    if (previous == window)
      return previous;
    // The new focus is set before the old one hears of it, as on Windows:
    // a kill-focus handler that moves the focus again wins.
    table.focus = window;
  }
  if (previous)
    SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  // The WM_KILLFOCUS handler may have moved the focus, so it is read again. Without the test, a
  // window that has already lost it would be told it has it.
  if (window && GetFocus() == window)
    SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  return previous;
}

HWND GetFocus() {
  WindowTable& table = qvwin::windowTable();
  std::lock_guard<std::mutex> guard(table.lock);
  return table.focus;
}

namespace {
// Kept outside the table and its lock, hence atomic.
std::atomic<HWND> g_capture{nullptr};
}  // namespace

HWND SetCapture(HWND window) {
  return g_capture.exchange(window);
}

BOOL ReleaseCapture() {
  g_capture = nullptr;
  return TRUE;
}

HWND GetCapture() {
  HWND window = g_capture;
  // A window may be destroyed while it holds the capture, so a dead handle is reported as none.
  // Handles are not reused, so it cannot come to mean a newer window.
  return IsWindow(window) ? window : nullptr;
}

// For an unknown window the result is 0 and `*processId` is left untouched. Another program's
// window also gives thread 0, but does fill in the process id.
DWORD GetWindowThreadProcessId(HWND window, DWORD* processId) {
  DWORD thread = 0;
  qvwin::withWindow(window, [&](WindowEntry& entry) {
    thread = entry.threadId;
    if (processId)
      *processId = entry.processId;
  });
  return thread;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam) {
  if (!callback)
    return FALSE;
  // The callback may create, destroy or reorder windows, so it runs over a copy with the lock
  // released. Windows destroyed on the way are skipped, and new ones are not visited.
  std::vector<HWND> order;
  {
    WindowTable& table = qvwin::windowTable();
    std::lock_guard<std::mutex> guard(table.lock);
    order = table.zOrder;
  }
  for (HWND window : order)
    if (IsWindow(window) && !callback(window, lParam))
      break;
  return TRUE;
}
