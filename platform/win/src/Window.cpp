/*
 * Keeps the process's registered window classes and its live windows, and creates, looks up,
 * alters and destroys those windows. Creation picks a procedure by class name, enters the new
 * window in the shared table, runs the thread's pending hook and only then sends WM_CREATE;
 * destruction sends its two messages around the children's own destruction before the entry leaves
 * the table. Classes and windows sit behind separate locks. Neither std::mutex is recursive, so
 * code holding one must not call a function that takes the same one, and window procedures run
 * with the table unlocked.
 */
#include "win/Window.h"

#include <unistd.h>

#include <algorithm>
#include <cwctype>

#include "ControlProcedures.h"
#include "MessageQueue.h"
#include "WindowTable.h"
#include "win/Error.h"
#include "win/Message.h"
#include "win/Thread.h"

namespace qvwin {
namespace {

struct ClassTable {
  std::mutex lock;
  std::map<std::wstring, WNDPROC> procedures;  // by lower-case name
};

// Allocated once and never deleted, so classes can still be looked up while other static objects
// are being destroyed.
ClassTable& classTable() {
  static auto* instance = new ClassTable;
  return *instance;
}

// Registration, removal and lookup all pass names through here, so "EDIT" and "Edit" share the key
// "edit". A key built any other way would miss its entry.
std::wstring lower(std::wstring text) {
  for (wchar_t& c : text)
    c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

}  // namespace

WindowTable& windowTable() {
  static auto* instance = new WindowTable;  // windows may outlive the statics
  return *instance;
}

// The raw pointer holds only while the caller keeps the lock, since DestroyWindow may drop the
// entry as soon as it is released.
WindowEntry* findWindowLocked(HWND window) {
  auto& windows = windowTable().windows;
  auto it = windows.find(window);
  if (it == windows.end()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return it->second.get();
}

// The shared pointer keeps the entry's memory alive after the lock is released, even if the window
// is destroyed meanwhile. It does not keep the window in the table.
std::shared_ptr<WindowEntry> findWindow(HWND window) {
  WindowTable& table = windowTable();
  std::lock_guard<std::mutex> guard(table.lock);
  auto it = table.windows.find(window);
  if (it == table.windows.end()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return it->second;
}

// Gives the entry its handle and links it under one lock, so no other thread sees a window that is
// numbered but not yet listed. Handles step by two from the table's start: 0x10000, then 0x10002.
// A message-only window joins neither the z-order nor a parent's children.
HWND addWindow(std::shared_ptr<WindowEntry> entry) {
  WindowTable& table = windowTable();
  std::lock_guard<std::mutex> guard(table.lock);
  entry->handle = reinterpret_cast<HWND>(table.next);
  table.next += 2;
  if (entry->isTopLevel())
    table.zOrder.insert(table.zOrder.begin(), entry->handle);
  else if (WindowEntry* parent = entry->isChild() ? findWindowLocked(entry->parent) : nullptr)
    parent->children.insert(entry->handle);
  // Copied out because the move on the next step leaves `entry` null.
  HWND handle = entry->handle;
  table.windows.emplace(handle, std::move(entry));
  return handle;
}

// The dialog class's own default: closing a dialog is its cancel command.
LRESULT dialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Sends the same command as a click on the Cancel button. The dialog is not destroyed here; that
  // is left to whoever handles the command.
  if (message == WM_CLOSE)
    return SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  return DefWindowProcW(window, message, wParam, lParam);
}

// A registered class wins over the built-in ones, so a program can replace a standard control by
// registering its name. The class lock is released before the built-in names are tried.
WNDPROC classProcedure(const std::wstring& className) {
  std::wstring name = lower(className);
  {
    ClassTable& classes = classTable();
    std::lock_guard<std::mutex> guard(classes.lock);
    auto it = classes.procedures.find(name);
    if (it != classes.procedures.end())
      return it->second;
  }
  if (name == L"#32770")
    return &dialogProcedure;
  return controlProcedure(name);
}

std::vector<HWND> windowsOfThread(DWORD threadId) {
  WindowTable& table = windowTable();
  std::lock_guard<std::mutex> guard(table.lock);
  std::vector<HWND> owned;
  // The map is ordered by handle and handles grow, so the result is in creation order. Id 0 marks
  // other programs' windows and therefore matches nothing.
  for (const auto& [handle, entry] : table.windows)
    if (entry->threadId == threadId && threadId != 0)
      owned.push_back(handle);
  return owned;
}

namespace {
struct CreateHook {
  void (*hook)(HWND, void*) = nullptr;
  void* context = nullptr;
};
// One slot per thread, so a window created on another thread cannot take the hook.
thread_local CreateHook t_createHook;
}  // namespace

// Holds a single hook: a second call before the next creation replaces the first.
void hookNextWindowCreate(void (*hook)(HWND window, void* context), void* context) {
  t_createHook = CreateHook{hook, context};
}

void runCreateHook(HWND window) {
  CreateHook pending = t_createHook;
  // Cleared before the hook runs, so a window created inside the hook does not trigger it again,
  // and the hook may install a successor.
  t_createHook = CreateHook();
  if (pending.hook)
    pending.hook(window, pending.context);
}

}  // namespace qvwin

using qvwin::WindowEntry;

ATOM RegisterClassW(const WNDCLASSW* windowClass) {
  if (!windowClass || !windowClass->lpszClassName || !*windowClass->lpszClassName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  qvwin::ClassTable& classes = qvwin::classTable();
  std::lock_guard<std::mutex> guard(classes.lock);
  // `emplace` leaves an existing entry alone, so registering a taken name fails and the first
  // procedure stays.
  auto [it, added] = classes.procedures.emplace(qvwin::lower(windowClass->lpszClassName), windowClass->lpfnWndProc);
  if (!added) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  return static_cast<ATOM>(0xC000 + classes.procedures.size());
}

// Windows already created keep working, because each copied its procedure at creation.
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  qvwin::ClassTable& classes = qvwin::classTable();
  std::lock_guard<std::mutex> guard(classes.lock);
  return className && classes.procedures.erase(qvwin::lower(className)) ? TRUE : FALSE;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  // HWND_MESSAGE is a marker with no table entry, so it must bypass the IsWindow check.
  if (parent && parent != HWND_MESSAGE && !IsWindow(parent))
    return nullptr;
  auto entry = std::make_shared<WindowEntry>();
  entry->className = className ? className : L"";
  entry->text = windowName ? windowName : L"";
  // The `parent` argument has two meanings: for a WS_CHILD or message-only window it is the
  // parent, otherwise the owner. A top-level window thus keeps a null `parent`, which is what
  // isTopLevel tests.
  if (parent == HWND_MESSAGE || (style & WS_CHILD))
    entry->parent = parent;
  else
    entry->owner = parent;
  entry->style = style;
  entry->exStyle = exStyle;
  entry->procedure = qvwin::classProcedure(entry->className);
  entry->instance = instance;
  // For a child window the menu argument carries its control id.
  entry->id = (style & WS_CHILD) ? reinterpret_cast<LONG_PTR>(menu) : 0;
  entry->threadId = GetCurrentThreadId();
  entry->processId = static_cast<DWORD>(getpid());
  entry->rect = RECT{x, y, x + width, y + height};
  // A hidden window is painted when it is shown.
  entry->needsPaint = (style & WS_VISIBLE) != 0;
  entry->update = qvwin::clientRect(*entry);
  qvwin::currentQueue();  // the owner thread takes the window's messages
  HWND window = qvwin::addWindow(std::move(entry));
  // Must come before WM_CREATE, so that the hook gets the window before its procedure sees that
  // message.
  qvwin::runCreateHook(window);
  CREATESTRUCTW create{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style), windowName,
                       className, exStyle};
  // A procedure that answers -1 refuses the creation. The window is already in the table by then,
  // so it is taken down the normal way.
  if (qvwin::callWindow(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(window);
    return nullptr;
  }
  return window;
}

// For a parent A with child B the messages run A WM_DESTROY, B WM_DESTROY, B WM_NCDESTROY, A
// WM_NCDESTROY. The entry stays in the table until the last one, so handlers can still query the
// window.
BOOL DestroyWindow(HWND window) {
  if (!IsWindow(window))
    return FALSE;
  qvwin::callWindow(window, WM_DESTROY, 0, 0);
  // Works on a copy, because each child's destruction takes the lock and erases itself from the
  // parent's set.
  std::vector<HWND> children;
  {
    qvwin::WindowTable& table = qvwin::windowTable();
    std::lock_guard<std::mutex> guard(table.lock);
    if (WindowEntry* entry = qvwin::findWindowLocked(window))
      children.assign(entry->children.begin(), entry->children.end());
  }
  for (HWND child : children)
    DestroyWindow(child);
  qvwin::callWindow(window, WM_NCDESTROY, 0, 0);
  qvwin::WindowTable& table = qvwin::windowTable();
  // Declared before the guard, so it is destroyed after it and the entry's memory goes once the
  // mutex is free.
  std::shared_ptr<WindowEntry> gone;  // released outside the lock
  std::lock_guard<std::mutex> guard(table.lock);
  // Looked up afresh, since a handler may have destroyed this window already.
  auto it = table.windows.find(window);
  if (it == table.windows.end())
    return FALSE;
  gone = std::move(it->second);
  table.windows.erase(it);
  if (gone->isTopLevel())
    table.zOrder.erase(std::remove(table.zOrder.begin(), table.zOrder.end(), window), table.zOrder.end());
  else if (WindowEntry* parent = gone->isChild() ? qvwin::findWindowLocked(gone->parent) : nullptr)
    parent->children.erase(window);
  if (table.active == window)
    table.active = nullptr;
  if (table.focus == window)
    table.focus = nullptr;
  return TRUE;
}

BOOL IsWindow(HWND window) {
  qvwin::WindowTable& table = qvwin::windowTable();
  std::lock_guard<std::mutex> guard(table.lock);
  return window && table.windows.count(window) ? TRUE : FALSE;
}

// A null procedure stands for the default one, so a subclass can pass on whatever previous value
// it was given.
LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return procedure ? procedure(window, message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
  qvwin::WindowTable& table = qvwin::windowTable();
  std::lock_guard<std::mutex> guard(table.lock);
  WindowEntry* entry = qvwin::findWindowLocked(window);
  if (!entry)
    return 0;
  switch (index) {
    case GWL_STYLE: return entry->style;
    case GWL_EXSTYLE: return entry->exStyle;
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(entry->procedure);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(entry->instance);
    case GWLP_ID: return entry->id;
    case GWLP_USERDATA: return entry->userData;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
  }
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  qvwin::WindowTable& table = qvwin::windowTable();
  std::lock_guard<std::mutex> guard(table.lock);
  WindowEntry* entry = qvwin::findWindowLocked(window);
  if (!entry)
    return 0;
  LONG_PTR previous = 0;
  // The C-style cast lets one lambda serve integer fields, handles and the procedure pointer
  // alike.
  auto swap = [&](auto& field, auto newValue) {
    previous = (LONG_PTR)field;
    field = newValue;
  };
  switch (index) {
    case GWL_STYLE: swap(entry->style, static_cast<DWORD>(value)); break;
    case GWL_EXSTYLE: swap(entry->exStyle, static_cast<DWORD>(value)); break;
    case GWLP_WNDPROC: swap(entry->procedure, reinterpret_cast<WNDPROC>(value)); break;
    case GWLP_HINSTANCE: swap(entry->instance, reinterpret_cast<HINSTANCE>(value)); break;
    case GWLP_ID: swap(entry->id, value); break;
    case GWLP_USERDATA: swap(entry->userData, value); break;
    default: SetLastError(ERROR_INVALID_PARAMETER); break;
  }
  return previous;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
  return track && IsWindow(track->hwndTrack);
}
