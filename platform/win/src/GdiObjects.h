// Fonts, pens and brushes (bitmaps are in Bitmap.h), with the stock ones.
#pragma once
#include "win/Gdi.h"

namespace qvwin {

struct GdiObject {
  UINT kind = 0;  // OBJ_FONT, OBJ_PEN or OBJ_BRUSH
  LOGFONTW font{};
  COLORREF color = 0;
  int penStyle = PS_SOLID;
  int penWidth = 1;
  bool stock = false;
};

// False for a handle that is no font, pen or brush.
bool findGdiObject(HGDIOBJ handle, GdiObject& object);
// True for a font, pen or brush (stock ones stay).
bool deleteGdiObject(HGDIOBJ handle);
// A font's LOGFONTW or a pen's LOGPEN; 0 for a handle that is neither.
int gdiObjectInfo(HGDIOBJ handle, int size, void* out);

}  // namespace qvwin
