// Device-independent bitmaps: a bitmap handle holds its header, colour
// table and pixel bits in memory; nothing is drawn.
#pragma once
#include "win/Types.h"

struct HBITMAP__;
typedef HBITMAP__* HBITMAP;
typedef void* HGDIOBJ;
struct HDC__;
typedef HDC__* HDC;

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

// The colour table follows info's header (biClrUsed entries, or 2^bits for
// up to 8 bits per pixel). bits receives the zeroed pixel memory.
QVWIN_API HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section,
                                   DWORD offset);
QVWIN_API BOOL DeleteObject(HGDIOBJ object);
// Fills a BITMAP or a DIBSECTION (by size) for a bitmap handle.
QVWIN_API int GetObjectW(HGDIOBJ object, int size, void* out);
