// The process-wide window table behind HWND values. Handle values are
// never reused. Entries are read and changed under the table's lock; window
// procedures are always called outside it.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "win/Gdi.h"
#include "win/Window.h"

namespace qvwin {

struct WindowEntry {
  HWND handle = nullptr;
  std::wstring className;
  std::wstring text;
  HWND parent = nullptr;  // null for a top-level window, HWND_MESSAGE for a message-only one
  HWND owner = nullptr;   // of a top-level window
  DWORD style = 0;
  DWORD exStyle = 0;
  WNDPROC procedure = nullptr;
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  LONG_PTR id = 0;
  DWORD threadId = 0;  // 0 for another program's window
  DWORD processId = 0;
  RECT rect{};
  bool topmost = false;
  // Painting: the part to repaint, and what the last paint drew.
  bool needsPaint = true;
  bool erase = true;
  RECT update{};
  std::vector<TextDraw> drawn;
  std::vector<std::wstring> journal;

  bool visible() const { return (style & WS_VISIBLE) != 0; }
  bool minimised() const { return (style & WS_MINIMIZE) != 0; }
  bool isTopLevel() const { return parent == nullptr; }
};

struct WindowTable {
  std::mutex lock;
  std::map<HWND, std::shared_ptr<WindowEntry>> windows;
  // Top-level windows, front first; topmost ones lead.
  std::vector<HWND> zOrder;
  HWND active = nullptr;
  uintptr_t next = 0x10000;
};

WindowTable& windowTable();
// A copy of the entry's pointer, or null (and ERROR_INVALID_WINDOW_HANDLE).
// REQUIRES: the table's lock is held.
WindowEntry* findWindowLocked(HWND window);
std::shared_ptr<WindowEntry> findWindow(HWND window);
HWND addWindow(std::shared_ptr<WindowEntry> entry);
// The window procedure of the class name (null for the default one).
WNDPROC classProcedure(const std::wstring& className);
// The windows that the thread owns, children after their parents.
std::vector<HWND> windowsOfThread(DWORD threadId);
// A visible window of the thread that needs painting and matches the
// filter, or null.
HWND windowToPaint(DWORD threadId, HWND filter);
// What another program's window does with a message sent or posted to it.
LRESULT foreignWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Moves a top-level window in the z-order. REQUIRES: the lock is held.
void placeInZOrder(WindowTable& table, WindowEntry& entry, HWND insertAfter);
// Another program's main window, for a process the shell started.
HWND addProgramWindow(DWORD processId, const std::wstring& title, int showCommand);
void removeProgramWindows(DWORD processId);

}  // namespace qvwin
