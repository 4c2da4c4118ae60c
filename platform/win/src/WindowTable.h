// The process-wide window table behind HWND values. Handle values are
// never reused. Entries are read and changed under the table's lock; window
// procedures are always called outside it.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "win/Controls.h"
#include "win/Gdi.h"
#include "win/Window.h"

namespace qvwin {

// What a standard control keeps (win/Controls.h); each kind uses its part.
struct ControlState {
  // Buttons.
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  // Edit controls: the selection and the most characters typing may give.
  DWORD selectionStart = 0;
  DWORD selectionEnd = 0;
  DWORD limit = 30000;
  wchar_t passwordChar = 0;
  // The formatting rectangle (EM_SETRECT); empty: the client area.
  RECT formatRect{0, 0, 0, 0};
  // List and combo boxes: the items with their selection marks, the
  // selected item (single selection) and the item with the caret.
  std::vector<std::wstring> items;
  std::vector<bool> selected;
  int current = -1;
  int caret = 0;
  std::vector<int> tabStops;
  // List, combo box and list view items' data, beside their items.
  std::vector<LPARAM> itemData;
  bool dropped = false;
  // Tree views: items (each with its parent; siblings in list order), the
  // item with the caret, the next item's handle.
  struct TreeItem {
    uintptr_t handle;
    uintptr_t parent;  // 0 at the root
    std::wstring text;
    int image, selectedImage;
    LPARAM data;
    bool expanded;
    UINT state;  // TVIS_SELECTED, TVIS_DROPHILITED
  };
  std::vector<TreeItem> treeItems;
  uintptr_t treeCaret = 0;
  // The label being edited and its edit box.
  uintptr_t treeEditItem = 0;
  HWND treeEdit = nullptr;
  uintptr_t nextTreeItem = 1;
  // The tree's background and text colours; -1 for the system's.
  LPARAM treeColours[2] = {-1, -1};
  // List views: columns, rows (texts by column), extended styles, groups,
  // image lists, the header window; with LVS_OWNERDATA only the rows'
  // states are kept.
  struct ListColumn {
    std::wstring text;
    int width;
    int format;
  };
  struct ListRow {
    std::vector<std::wstring> texts;
    int image = 0;
    UINT state = 0;
    LPARAM data = 0;
    int group = -1;
  };
  std::vector<ListColumn> columns;
  std::vector<ListRow> rows;
  DWORD extendedStyle = 0;
  bool groupView = false;
  std::map<int, std::wstring> groups;
  void* imageLists[3] = {nullptr, nullptr, nullptr};
  HWND header = nullptr;
  // Scroll bars and progress bars.
  int minimum = 0;
  int maximum = 100;
  int position = 0;
};

struct RegionShape;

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
  std::set<HWND> children;  // handles grow, so this is creation order
  HGDIOBJ font = nullptr;
  ControlState control;
  bool topmost = false;
  // A layered window's constant alpha (-1: none given) and the window's
  // region (null: its whole rectangle).
  int layeredAlpha = -1;
  std::shared_ptr<const RegionShape> region;
  // Painting: the part to repaint, and what the last paint drew.
  bool needsPaint = true;
  bool erase = true;
  RECT update{};
  std::vector<TextDraw> drawn;
  std::vector<PaintOperation> operations;
  std::vector<std::wstring> journal;
  std::map<std::wstring, HANDLE> props;

  bool visible() const { return (style & WS_VISIBLE) != 0; }
  bool minimised() const { return (style & WS_MINIMIZE) != 0; }
  bool isTopLevel() const { return parent == nullptr; }
  bool isChild() const { return parent && parent != HWND_MESSAGE; }
};

struct WindowTable {
  std::mutex lock;
  std::map<HWND, std::shared_ptr<WindowEntry>> windows;
  // Top-level windows, front first; topmost ones lead.
  std::vector<HWND> zOrder;
  HWND active = nullptr;
  HWND focus = nullptr;
  uintptr_t next = 0x10000;
};

// The desktop window's handle (win/Window.h).
extern const HWND kDesktopWindow;

WindowTable& windowTable();
// A copy of the entry's pointer, or null (and ERROR_INVALID_WINDOW_HANDLE).
// REQUIRES: the table's lock is held.
WindowEntry* findWindowLocked(HWND window);
std::shared_ptr<WindowEntry> findWindow(HWND window);
HWND addWindow(std::shared_ptr<WindowEntry> entry);
// Hands a new window to the thread's pending creation hook, if any.
void runCreateHook(HWND window);
// The window procedure of the class name (null for the default one).
WNDPROC classProcedure(const std::wstring& className);
// The windows that the thread owns, children after their parents.
std::vector<HWND> windowsOfThread(DWORD threadId);
// A visible window of the thread that needs painting and matches the
// filter, or null.
HWND windowToPaint(DWORD threadId, HWND filter);
// What another program's window does with a message sent or posted to it.
LRESULT foreignWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The widths of the frame and caption around the client area, by side.
RECT nonClientInsets(DWORD style, DWORD exStyle);
// The client rectangle, at (0, 0).
RECT clientRect(const WindowEntry& entry);
// Where the window's client area starts on the screen. REQUIRES: the lock
// is held.
POINT clientOriginLocked(const WindowEntry& entry);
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
// Moves a top-level window in the z-order. REQUIRES: the lock is held.
void placeInZOrder(WindowTable& table, WindowEntry& entry, HWND insertAfter);
// Another program's main window, for a process the shell started.
HWND addProgramWindow(DWORD processId, const std::wstring& title, int showCommand);
void removeProgramWindows(DWORD processId);

}  // namespace qvwin
