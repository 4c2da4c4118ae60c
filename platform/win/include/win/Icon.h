// Icons, headless: an icon is a handle with a size and where it came from
// (a module's "ICON" resource, a system icon, or a file's icon); drawing
// one is recorded, not rendered. The keyboard state that mouse and key
// handlers ask for, and the clipboard, live here too.
#pragma once
#include <string>

#include "win/Gdi.h"
#include "win/Window.h"

#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define LR_DEFAULTCOLOR 0x0000
#define LR_LOADFROMFILE 0x0010
#define LR_DEFAULTSIZE 0x0040
#define LR_SHARED 0x8000
#define DI_NORMAL 0x0003
#define IDI_APPLICATION MAKEINTRESOURCEW(32512)
#define IDI_ERROR MAKEINTRESOURCEW(32513)
#define IDI_QUESTION MAKEINTRESOURCEW(32514)
#define IDI_WARNING MAKEINTRESOURCEW(32515)
#define IDI_INFORMATION MAKEINTRESOURCEW(32516)
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define LOGPIXELSX 88
#define LOGPIXELSY 90

struct ICONINFO {
  BOOL fIcon;
  DWORD xHotspot;
  DWORD yHotspot;
  HBITMAP hbmMask;
  HBITMAP hbmColor;
};

// A module's icon (an "ICON" resource of that id) or, without a module, a
// system icon (IDI_...); null when the module has none. A size of 0 is the
// icon size (SM_CXICON) with LR_DEFAULTSIZE, else 32. With LR_SHARED (as
// LoadIconW always loads) the same icon comes back for the same module, id
// and size, kept for the process: DestroyIcon leaves it.
QVWIN_API HANDLE LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height, UINT flags);
QVWIN_API HICON LoadIconW(HINSTANCE instance, LPCWSTR name);
// S_OK, or E_FAIL when the module has no such icon.
QVWIN_API HRESULT LoadIconWithScaleDown(HINSTANCE instance, LPCWSTR name, int width, int height, HICON* icon);
QVWIN_API BOOL DestroyIcon(HICON icon);
QVWIN_API HICON CopyIcon(HICON icon);
// Fresh colour and mask bitmaps of the icon's size, which the caller deletes.
QVWIN_API BOOL GetIconInfo(HICON icon, ICONINFO* info);
// Recorded as "DrawIcon" with the icon's resource id as the value.
QVWIN_API BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH background,
                          UINT flags);
// The icons of an existing file (32 and 16 pixels) as the shell shows
// them; the number of icons made (0 for a missing file). A negative index
// asks for the icon of that resource id, as Windows does.
QVWIN_API UINT ExtractIconExW(LPCWSTR file, int index, HICON* large, HICON* small, UINT count);
QVWIN_API int GetDeviceCaps(HDC dc, int index);

// Keyboard state: the keys a driver holds down (VK_CONTROL, VK_SHIFT).
#define VK_CONTROL 0x11
QVWIN_API short GetKeyState(int key);

// The clipboard: one store for the process, one text per format. CF_TEXT
// and CF_UNICODETEXT stand for each other (through the ANSI code page).
#define CF_TEXT 1
#define CF_UNICODETEXT 13
#define GMEM_MOVEABLE 0x0002
QVWIN_API BOOL OpenClipboard(HWND owner);
QVWIN_API BOOL CloseClipboard();
QVWIN_API BOOL EmptyClipboard();
QVWIN_API BOOL IsClipboardFormatAvailable(UINT format);
// The clipboard owns what it is given and what it hands out.
QVWIN_API HANDLE GetClipboardData(UINT format);
QVWIN_API HANDLE SetClipboardData(UINT format, HANDLE data);
QVWIN_API HANDLE GlobalAlloc(UINT flags, size_t bytes);
QVWIN_API void* GlobalLock(HANDLE memory);
QVWIN_API BOOL GlobalUnlock(HANDLE memory);
QVWIN_API HANDLE GlobalFree(HANDLE memory);
QVWIN_API size_t GlobalSize(HANDLE memory);

namespace qvwin {
struct IconDescription {
  int width;
  int height;
  unsigned id;          // the resource id, or the system icon's
  std::wstring source;  // the module's or file's path; empty for a system icon
};
QVWIN_API bool describeIcon(HICON icon, IconDescription& description);
// Holds the key down (or lets it go) for GetKeyState.
QVWIN_API void setKeyDown(int key, bool down);
}  // namespace qvwin
