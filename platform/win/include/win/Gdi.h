// Painting and bitmaps, headless. A window's device context draws nothing,
// it records: each window keeps the text and the operations (blits, frames,
// focus rectangles) of its last paint (BeginPaint starts them afresh). A
// memory device context draws into the bitmap selected into it, a real
// pixel buffer: pixels, lines, fills, frames and blits; text drawn there is
// recorded on the bitmap, not rasterised. Device-independent bitmaps hold
// their header, colour table and pixel bits in memory.
//
// Text metrics are fixed, so that layouts come out as exact numbers:
// - DEFAULT_GUI_FONT ("MS Shell Dlg", lfHeight -11) and any font of that face
//   and height: lines 13 pixels high, characters as wide as this table says:
//     2: ' i l
//     3: space ! , . : ; f j
//     4: " ( ) - / I [ \ ] r t |
//     5: ? F J L a c k s v x y z { }
//     6: $ * _ ` digits A B C E K P S T V X Y Z b d e g h n o p q u
//     7: & D G H N O Q R U
//     8: # + < = > ^ ~ M m w
//     10: % @ W
//     other characters below U+2E80: 6; from U+2E80 (CJK and the like): 12
//   so the 52 letters A-Z a-z measure 299 pixels, an average of 5.
// - SYSTEM_FIXED_FONT ("Fixedsys") and any font of that face: 8 x 15 cells,
//   16 pixels wide from U+2E80.
// - Any other font of height h (16 when 0): lines h pixels high, characters
//   (h + 1) / 2 pixels wide.
// A device context that has no font selected uses the last rule.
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
struct HPEN__;
typedef HPEN__* HPEN;
struct HRGN__;
typedef HRGN__* HRGN;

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

#define CLR_INVALID 0xFFFFFFFFu

struct LOGPEN {
  UINT lopnStyle;
  POINT lopnWidth;
  COLORREF lopnColor;
};

struct TEXTMETRICW {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};

// Stock objects.
#define WHITE_BRUSH 0
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17

#define PS_SOLID 0
#define PS_NULL 5

#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8

// Region combinations (CombineRgn) and what they give.
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3

// Raster operations of BitBlt.
#define SRCCOPY 0x00CC0020u
#define NOTSRCCOPY 0x00330008u
#define DSTINVERT 0x00550009u

// System colours.
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWTEXT 8
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_HOTLIGHT 26

#define FW_NORMAL 400
#define DEFAULT_CHARSET 1
#define FIXED_PITCH 1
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
#define DT_END_ELLIPSIS 0x8000
#define DT_PATH_ELLIPSIS 0x4000
#define DT_WORD_ELLIPSIS 0x40000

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
// A 32-bit top-down bitmap of that size, zeroed (black).
QVWIN_API HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
QVWIN_API HFONT CreateFontIndirectW(const LOGFONTW* font);
QVWIN_API HPEN CreatePen(int style, int width, COLORREF color);
QVWIN_API HBRUSH CreateSolidBrush(COLORREF color);
// Stock objects live for the process; deleting one does nothing.
QVWIN_API HGDIOBJ GetStockObject(int object);
// Fonts, pens, brushes and bitmaps.
QVWIN_API BOOL DeleteObject(HGDIOBJ object);
// A font's LOGFONTW, a pen's LOGPEN; a bitmap's BITMAP or DIBSECTION (by
// size).
QVWIN_API int GetObjectW(HGDIOBJ object, int size, void* out);
// Selects a font, pen, brush or (into a memory context) a bitmap; returns
// the object of that kind selected before.
QVWIN_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
QVWIN_API HGDIOBJ GetCurrentObject(HDC dc, UINT kind);
QVWIN_API COLORREF SetTextColor(HDC dc, COLORREF color);
QVWIN_API COLORREF GetTextColor(HDC dc);
QVWIN_API int SetBkMode(HDC dc, int mode);
QVWIN_API DWORD GetSysColor(int index);

// A memory device context: it draws into the bitmap selected into it.
QVWIN_API HDC CreateCompatibleDC(HDC dc);
QVWIN_API BOOL DeleteDC(HDC dc);
// Pixels of the selected bitmap; CLR_INVALID outside it.
QVWIN_API COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
QVWIN_API COLORREF GetPixel(HDC dc, int x, int y);
QVWIN_API BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
// A line in the selected pen from the current position up to, not
// including, (x, y), which becomes the current position.
QVWIN_API BOOL LineTo(HDC dc, int x, int y);
QVWIN_API int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
QVWIN_API int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
// Inverts the rectangle's border (drawing it twice removes it).
QVWIN_API BOOL DrawFocusRect(HDC dc, const RECT* rect);
// SRCCOPY, NOTSRCCOPY and DSTINVERT; the source may be the destination.
QVWIN_API BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);
// The source rectangle scaled to the target's (nearest pixel), SRCCOPY or
// NOTSRCCOPY; recorded on a window's context as "StretchBlt".
QVWIN_API BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                          int sourceWidth, int sourceHeight, DWORD rop);

// A module's "BITMAP" resource (RT_BITMAP): a packed device-independent
// bitmap (its header, colour table and bits) loaded as a DIB section the
// caller deletes; null when the module has none or the bytes are no bitmap.
QVWIN_API HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name);

// Regions: rectangles, the ellipses inside rectangles, and their
// combinations. A point lies in a rectangle from left/top up to, not
// including, right/bottom, and in an ellipse when its pixel's centre does.
QVWIN_API HRGN CreateRectRgn(int left, int top, int right, int bottom);
QVWIN_API HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
// Makes target the combination of first and second (second unused by
// RGN_COPY); target may be either of them. COMPLEXREGION, or 0 (ERROR) for
// a handle that is no region or an unknown mode.
QVWIN_API int CombineRgn(HRGN target, HRGN first, HRGN second, int mode);
QVWIN_API BOOL PtInRegion(HRGN region, int x, int y);

QVWIN_API BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size);
QVWIN_API BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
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
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_SIZEWE MAKEINTRESOURCEW(32644)
#define IDC_NO MAKEINTRESOURCEW(32648)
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
// The text drawn into the bitmap through memory device contexts, in order.
QVWIN_API std::vector<TextDraw> bitmapText(HBITMAP bitmap);

// What the window's last paint did besides text: "BitBlt" (value: the
// raster operation), "FillRect" and "FrameRect" (value: the brush's colour),
// "DrawFocusRect".
struct PaintOperation {
  std::wstring name;
  RECT rect;
  DWORD value;
};
QVWIN_API std::vector<PaintOperation> paintedOperations(HWND window);
}  // namespace qvwin
