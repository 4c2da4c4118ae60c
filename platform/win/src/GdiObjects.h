// Fonts, pens, brushes and regions (bitmaps are in Bitmap.h), with the
// stock ones.
#pragma once
#include <memory>

#include "win/Gdi.h"

namespace qvwin {

// A region's shape: a rectangle, the ellipse inside one, a rectangle
// with rounded corners, or two shapes combined. Shapes never change once made, so combinations share them.
struct RegionShape {
  int kind = 0;  // 0 rectangle, 1 ellipse, 2 combination, 3 rounded rectangle
  int mode = 0;  // the combination's RGN_ mode
  RECT rect{};
  SIZE corner{};  // a rounded rectangle's corner ellipse
  std::shared_ptr<const RegionShape> first, second;
};

struct GdiObject {
  UINT kind = 0;  // OBJ_FONT, OBJ_PEN, OBJ_BRUSH or OBJ_REGION
  LOGFONTW font{};
  COLORREF color = 0;
  int penStyle = PS_SOLID;
  int penWidth = 1;
  bool stock = false;
  std::shared_ptr<const RegionShape> region;
};

// False for a handle that is no font, pen, brush or region.
bool findGdiObject(HGDIOBJ handle, GdiObject& object);
HGDIOBJ addObject(const GdiObject& object);
// False for a handle that is no region.
bool replaceRegion(HGDIOBJ handle, std::shared_ptr<const RegionShape> shape);
// True for a font, pen, brush or region (stock ones stay).
bool deleteGdiObject(HGDIOBJ handle);
// A font's LOGFONTW or a pen's LOGPEN; 0 for a handle that is neither.
int gdiObjectInfo(HGDIOBJ handle, int size, void* out);

}  // namespace qvwin
