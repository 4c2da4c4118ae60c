// Window handles: headless entries of a process-wide table, each owned by
// the thread that created it. A window has a class (with its procedure), a
// text, a rectangle (in its parent's client coordinates, on the screen for
// a top-level window), show, enable and paint state, and no non-client
// area unless its style asks for one: a caption adds SM_CYCAPTION at the
// top, a dialog frame (WS_DLGFRAME, WS_CAPTION or WS_EX_DLGMODALFRAME)
// SM_CXDLGFRAME on every side, a sizing frame SM_CXFRAME, a plain border
// SM_CXBORDER, and WS_EX_CLIENTEDGE SM_CXEDGE more (see GetSystemMetrics).
// A child's rectangle is in its parent's client coordinates. Children are
// kept in creation order, which is their z-order and their tab order.
//
// The keyboard focus is one window of the process; moving it sends
// WM_KILLFOCUS (naming the new focus) to the window that had it, then
// WM_SETFOCUS to the new one unless the focus moved on meanwhile.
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
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_DLGFRAME 0x00400000u
#define WS_VSCROLL 0x00200000u
#define WS_HSCROLL 0x00100000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_GROUP 0x00020000u
#define WS_TABSTOP 0x00010000u
#define WS_EX_DLGMODALFRAME 0x00000001u
#define WS_EX_CLIENTEDGE 0x00000200u
#define DS_MODALFRAME 0x80u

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

#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXDRAG 68
#define SM_CYDRAG 69

#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOACTIVATE 0x0010
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080

struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

#define TME_HOVER 0x00000001
#define TME_LEAVE 0x00000002
struct TRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
};
// The pointer is not watched headless: the hover and leave messages come
// from the drivers (mfc/DialogDriver.h). TRUE for a window.
QVWIN_API BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);

// Predefined classes: the standard and common controls (win/Controls.h,
// win/CommonControls.h) have their procedures, a class that was never
// registered uses the default procedure; the dialog class "#32770" turns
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
// The window's class name as it was made; 0 for no window.
QVWIN_API int GetClassNameW(HWND window, LPWSTR name, int size);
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
// The previous focus (null when none or on failure).
QVWIN_API HWND SetFocus(HWND window);
QVWIN_API HWND GetFocus();
// The window that receives the mouse while a button is held (one for the
// program; WM_CAPTURECHANGED is not sent). The previous capture, or null.
QVWIN_API HWND SetCapture(HWND window);
QVWIN_API BOOL ReleaseCapture();
QVWIN_API HWND GetCapture();

// Children in creation order, top-level windows in z-order; GW_OWNER for
// a pop-up's owner.
QVWIN_API HWND GetWindow(HWND window, UINT command);
QVWIN_API BOOL ScreenToClient(HWND window, POINT* point);
QVWIN_API BOOL ClientToScreen(HWND window, POINT* point);
// Converts from one window's client coordinates to another's (null: the
// screen); returns the offset as MAKELONG(dx, dy).
QVWIN_API int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);

// Fixed values: a 1920 x 1080 screen, 23-pixel captions, frames of 1
// (border), 2 (edge), 3 (dialog) and 4 (sizing) pixels, 17-pixel scroll
// bars; 0 for any other index.
QVWIN_API int GetSystemMetrics(int index);
// The pointer position on the screen; SetCursorPos is how the user moves
// it (the dialog drivers do).
QVWIN_API BOOL GetCursorPos(POINT* point);
QVWIN_API BOOL SetCursorPos(int x, int y);

// The owning thread (0 for another program's window) and process.
QVWIN_API DWORD GetWindowThreadProcessId(HWND window, DWORD* processId);
// Top-level windows (message-only ones left out), topmost first.
QVWIN_API BOOL EnumWindows(WNDENUMPROC callback, LPARAM lParam);

// Named data on a window (string names only), gone with the window.
// RemovePropW answers what the name held.
QVWIN_API BOOL SetPropW(HWND window, LPCWSTR name, HANDLE data);
QVWIN_API HANDLE GetPropW(HWND window, LPCWSTR name);
QVWIN_API HANDLE RemovePropW(HWND window, LPCWSTR name);
// The desktop: the screen's rectangle; its first child (GW_CHILD) is the
// front top-level window, whose GW_HWNDNEXT walk visits the others.
QVWIN_API HWND GetDesktopWindow();
// Activates the window ("activate" in its journal).
QVWIN_API BOOL SetForegroundWindow(HWND window);

namespace qvwin {
// What was done to the window: "restore", "minimize", "activate",
// "topmost", "notopmost", "top", in order.
QVWIN_API std::vector<std::wstring> windowJournal(HWND window);
// Calls the hook with the next window this thread creates, before the
// window sees WM_CREATE (once; as a creation hook of Windows does), so
// that a framework object can take the window's messages from the start.
QVWIN_API void hookNextWindowCreate(void (*hook)(HWND window, void* context), void* context);
}  // namespace qvwin
