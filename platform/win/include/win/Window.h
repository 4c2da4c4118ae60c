// Window handles: headless entries of a process-wide table, each owned by
// the thread that created it. A window has a class (with its procedure), a
// text, a rectangle (in its parent's client coordinates, on the screen for
// a top-level window), show, enable and paint state, and no non-client
// area: its client rectangle is its size.
//
// Programs that the shell starts (ShellExecuteEx with a showing command)
// get one top-level window in this table, owned by their process: that is
// how the stand-in enumerates, restores and raises other programs' windows.
// Such a window takes no messages of its own; a restore or minimise asked
// of it is applied to its state, and every restore, activation and change
// of z-order is recorded in its journal.
#pragma once
#include <string>
#include <vector>

#include "win/Types.h"

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL (*WNDENUMPROC)(HWND, LPARAM);
struct HICON__;
typedef HICON__* HICON;
typedef HICON HCURSOR;
struct HBRUSH__;
typedef HBRUSH__* HBRUSH;

struct WNDCLASSW {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
};

struct CREATESTRUCTW {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
};

#define HWND_MESSAGE (reinterpret_cast<HWND>(static_cast<intptr_t>(-3)))
#define HWND_TOP (static_cast<HWND>(nullptr))
#define HWND_TOPMOST (reinterpret_cast<HWND>(static_cast<intptr_t>(-1)))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(static_cast<intptr_t>(-2)))

#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_MINIMIZE 0x20000000u
#define WS_VISIBLE 0x10000000u
#define WS_DISABLED 0x08000000u

#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_ID (-12)
#define GWLP_USERDATA (-21)

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

#define IDOK 1
#define IDCANCEL 2
#define BN_CLICKED 0

#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOACTIVATE 0x0010
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080

// Predefined classes: "Static" and "Button" use the default procedure, as
// does a class that was never registered; the dialog class "#32770" turns
// WM_CLOSE into its cancel command (WM_COMMAND with IDCANCEL).
QVWIN_API ATOM RegisterClassW(const WNDCLASSW* windowClass);
QVWIN_API BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance);
// Sends WM_CREATE (with the CREATESTRUCTW); -1 from it destroys the window
// and fails the call. A child's (WS_CHILD) menu argument is its control id;
// the parent of any other window is its owner, and it is top-level.
QVWIN_API HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                               int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
// Sends WM_DESTROY, destroys the children, then sends WM_NCDESTROY.
QVWIN_API BOOL DestroyWindow(HWND window);
QVWIN_API BOOL IsWindow(HWND window);
QVWIN_API LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
QVWIN_API LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
QVWIN_API LONG_PTR GetWindowLongPtrW(HWND window, int index);
QVWIN_API LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);

// A child's parent, a pop-up's owner.
QVWIN_API HWND GetParent(HWND window);
QVWIN_API BOOL IsChild(HWND parent, HWND window);
QVWIN_API HWND GetDlgItem(HWND dialog, int id);
QVWIN_API int GetDlgCtrlID(HWND window);
QVWIN_API BOOL SetWindowTextW(HWND window, LPCWSTR text);
QVWIN_API int GetWindowTextW(HWND window, LPWSTR buffer, int size);
QVWIN_API int GetWindowTextLengthW(HWND window);

QVWIN_API BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
QVWIN_API BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
// On the screen (the parents' positions added up).
QVWIN_API BOOL GetWindowRect(HWND window, RECT* rect);
QVWIN_API BOOL GetClientRect(HWND window, RECT* rect);
QVWIN_API BOOL ShowWindow(HWND window, int command);
// Visible when it and all its parents are.
QVWIN_API BOOL IsWindowVisible(HWND window);
QVWIN_API BOOL IsIconic(HWND window);
QVWIN_API BOOL EnableWindow(HWND window, BOOL enable);
QVWIN_API BOOL IsWindowEnabled(HWND window);
QVWIN_API HWND SetActiveWindow(HWND window);
QVWIN_API HWND GetActiveWindow();

// The owning thread (0 for another program's window) and process.
QVWIN_API DWORD GetWindowThreadProcessId(HWND window, DWORD* processId);
// Top-level windows (message-only ones left out), topmost first.
QVWIN_API BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam);

namespace qvwin {
// What was done to the window: "restore", "minimize", "activate",
// "topmost", "notopmost", "top", in order.
QVWIN_API std::vector<std::wstring> windowJournal(HWND window);
}  // namespace qvwin
