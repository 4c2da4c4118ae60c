// Painting and bitmaps, headless. Device contexts draw nothing, they
// record: text is measured on fixed metrics (a font of height h, 16 when 0,
// gives lines h pixels high and characters (h + 1) / 2 pixels wide), and
// each window keeps the text drawn by its last paint (BeginPaint starts it
// afresh). Device-independent bitmaps hold their header, colour table and
// pixel bits in memory.
#pragma once
#include <string>
#include <vector>

#include "win/Window.h"

struct HDC__;
typedef HDC__* HDC;
typedef void* HGDIOBJ;
struct HFONT__;
typedef HFONT__* HFONT;
struct HBITMAP__;
typedef HBITMAP__* HBITMAP;
typedef DWORD COLORREF;

#define BI_RGB 0
#define BI_RLE8 1
#define DIB_RGB_COLORS 0

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};

struct RGBQUAD {
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  void* bmBits;
};

struct DIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  void* dshSection;
  DWORD dsOffset;
};


#define RGB(r, g, b) \
  (static_cast<COLORREF>(static_cast<BYTE>(r) | (static_cast<WORD>(static_cast<BYTE>(g)) << 8) | \
                         (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))

#define LF_FACESIZE 32
struct LOGFONTW {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
};

#define FW_NORMAL 400
#define DEFAULT_CHARSET 1
#define TRANSPARENT 1
#define OPAQUE 2

#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};

// The colour table follows info's header (biClrUsed entries, or 2^bits for
// up to 8 bits per pixel). bits receives the zeroed pixel memory.
QVWIN_API HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section,
                                   DWORD offset);
QVWIN_API HFONT CreateFontIndirectW(const LOGFONTW* font);
// Fonts and bitmaps.
QVWIN_API BOOL DeleteObject(HGDIOBJ object);
// A font's LOGFONTW; a bitmap's BITMAP or DIBSECTION (by size).
QVWIN_API int GetObjectW(HGDIOBJ object, int size, void* out);
QVWIN_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
QVWIN_API COLORREF SetTextColor(HDC dc, COLORREF color);
QVWIN_API int SetBkMode(HDC dc, int mode);
// The height of the text; with DT_CALCRECT the rectangle's right and
// bottom become those of the text, which is not drawn. DT_WORDBREAK breaks
// lines between words to fit the width; a word wider than the rectangle
// stands on its own line, beyond it.
QVWIN_API int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format);
QVWIN_API HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
QVWIN_API BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
QVWIN_API HDC GetDC(HWND window);
QVWIN_API int ReleaseDC(HWND window, HDC dc);
QVWIN_API BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
// Sends WM_PAINT when the window needs painting.
QVWIN_API BOOL UpdateWindow(HWND window);

#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(static_cast<WORD>(i))))
#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_HAND MAKEINTRESOURCEW(32649)
// System cursors only.
QVWIN_API HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
QVWIN_API HCURSOR SetCursor(HCURSOR cursor);
QVWIN_API HCURSOR GetCursor();

namespace qvwin {
struct TextDraw {
  std::wstring text;
  RECT rect;
  UINT format;
  COLORREF color;
  int backgroundMode;
  LOGFONTW font;
};
// The text the window's last paint drew, in order.
QVWIN_API std::vector<TextDraw> paintedText(HWND window);
}  // namespace qvwin
