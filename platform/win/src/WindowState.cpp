#include <algorithm>
#include <cwchar>

#include "WindowTable.h"
#include "win/Error.h"
#include "win/Gdi.h"
#include "win/Message.h"

using qvwin::WindowEntry;
using qvwin::WindowTable;

namespace qvwin {
namespace {

// Runs `change` on the entry under the table's lock; false for no window.
template <class Change>
bool withWindow(HWND window, Change change) {
  WindowTable& table = windowTable();
  std::lock_guard<std::mutex> guard(table.lock);
  WindowEntry* entry = findWindowLocked(window);
  if (!entry)
    return false;
  change(*entry);
  return true;
}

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
  if (!entry.topmost)
    while (position != order.end() && table.windows.count(*position) && table.windows[*position]->topmost)
      ++position;
  order.insert(position, entry.handle);
}

LRESULT foreignWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_SYSCOMMAND)
    return 0;
  withWindow(window, [wParam](WindowEntry& entry) {
    if ((wParam & 0xFFF0) == SC_RESTORE)
      restore(entry);
    else if ((wParam & 0xFFF0) == SC_MINIMIZE)
      minimise(entry);
  });
  return 0;
}

HWND addProgramWindow(DWORD processId, const std::wstring& title, int showCommand) {
  auto entry = std::make_shared<WindowEntry>();
  entry->className = L"QvProgramWindow";
  entry->text = title;
  entry->processId = processId;
  entry->style = WS_VISIBLE;
  if (showCommand == SW_SHOWMINIMIZED || showCommand == SW_MINIMIZE || showCommand == SW_SHOWMINNOACTIVE)
    entry->style |= WS_MINIMIZE;
  entry->needsPaint = false;
  return addWindow(std::move(entry));
}

void removeProgramWindows(DWORD processId) {
  WindowTable& table = windowTable();
  std::lock_guard<std::mutex> guard(table.lock);
  for (auto it = table.windows.begin(); it != table.windows.end();) {
    if (it->second->threadId == 0 && it->second->processId == processId) {
      table.zOrder.erase(std::remove(table.zOrder.begin(), table.zOrder.end(), it->first), table.zOrder.end());
      it = table.windows.erase(it);
    } else {
      ++it;
    }
  }
}

std::vector<std::wstring> windowJournal(HWND window) {
  std::vector<std::wstring> journal;
  withWindow(window, [&](WindowEntry& entry) { journal = entry.journal; });
  return journal;
}

}  // namespace qvwin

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
      return 1;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE)
        return SendMessageW(window, WM_CLOSE, 0, 0);
      return qvwin::foreignWindowMessage(window, message, wParam, lParam);
    default:
      return 0;
  }
}

HWND GetParent(HWND window) {
  HWND parent = nullptr;
  qvwin::withWindow(window, [&](WindowEntry& entry) {
    if (entry.parent != HWND_MESSAGE)
      parent = entry.parent ? entry.parent : (entry.style & WS_POPUP) ? entry.owner : nullptr;
  });
  return parent;
}

BOOL IsChild(HWND parent, HWND window) {
  WindowTable& table = qvwin::windowTable();
  std::lock_guard<std::mutex> guard(table.lock);
  for (WindowEntry* entry = qvwin::findWindowLocked(window); entry && entry->parent != HWND_MESSAGE;
       entry = qvwin::findWindowLocked(entry->parent))
    if (entry->parent == parent && parent)
      return TRUE;
  return FALSE;
}

HWND GetDlgItem(HWND dialog, int id) {
  WindowTable& table = qvwin::windowTable();
  std::lock_guard<std::mutex> guard(table.lock);
  for (const auto& [handle, entry] : table.windows)
    if (entry->parent == dialog && dialog && entry->id == id)
      return handle;
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return nullptr;
}

int GetDlgCtrlID(HWND window) {
  int id = 0;
  qvwin::withWindow(window, [&](WindowEntry& entry) { id = static_cast<int>(entry.id); });
  return id;
}

BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  return qvwin::withWindow(window, [text](WindowEntry& entry) { entry.text = text ? text : L""; });
}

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

int GetWindowTextLengthW(HWND window) {
  int n = 0;
  qvwin::withWindow(window, [&](WindowEntry& entry) { n = static_cast<int>(entry.text.size()); });
  return n;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  return qvwin::withWindow(window, [&](WindowEntry& entry) {
    if (!(flags & SWP_NOMOVE)) {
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
    if (!(flags & SWP_NOZORDER) && entry.isTopLevel())
      qvwin::placeInZOrder(qvwin::windowTable(), entry, insertAfter);
    entry.needsPaint = true;
    entry.update = RECT{0, 0, entry.rect.right - entry.rect.left, entry.rect.bottom - entry.rect.top};
  });
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
  return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  if (!rect)
    return FALSE;
  WindowTable& table = qvwin::windowTable();
  std::lock_guard<std::mutex> guard(table.lock);
  WindowEntry* entry = qvwin::findWindowLocked(window);
  if (!entry)
    return FALSE;
  *rect = entry->rect;
  for (WindowEntry* up = qvwin::findWindowLocked(entry->parent); up; up = qvwin::findWindowLocked(up->parent)) {
    rect->left += up->rect.left;
    rect->right += up->rect.left;
    rect->top += up->rect.top;
    rect->bottom += up->rect.top;
  }
  return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  if (!rect)
    return FALSE;
  return qvwin::withWindow(window, [rect](WindowEntry& entry) {
    *rect = RECT{0, 0, entry.rect.right - entry.rect.left, entry.rect.bottom - entry.rect.top};
  });
}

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
    if (!wasVisible && entry.visible()) {
      entry.needsPaint = true;
      entry.update = RECT{0, 0, entry.rect.right - entry.rect.left, entry.rect.bottom - entry.rect.top};
    }
  });
  return found && wasVisible;
}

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
