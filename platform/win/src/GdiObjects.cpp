/*
 * Keeps fonts, pens, brushes and regions in one locked table that maps handles to records. The
 * creating calls fill a GdiObject and pass it to addObject, which gives out the handle; readers
 * get a copy through findGdiObject and use it without holding the lock. Stock objects enter the
 * table when it is first used, under handles computed from their index.
 */
#include "GdiObjects.h"

#include <cstring>
#include <cwchar>
#include <map>
#include <mutex>

namespace qvwin {

namespace {

struct ObjectTable {
  ObjectTable();
  std::mutex lock;
  std::map<HGDIOBJ, GdiObject> objects;
  // Handles made at run time start above the stock ones: the largest stock index stored,
  // DEFAULT_GUI_FONT or 17, gives 0x1000 + 4 * 17 = 0x1044.
  uintptr_t next = 0x2000;
};

HGDIOBJ stockHandle(int object) { return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(0x1000 + 4 * object)); }

GdiObject stockFont(LONG height, LONG width, BYTE pitch, const wchar_t* face) {
  GdiObject object;
  object.kind = OBJ_FONT;
  object.stock = true;
  object.font.lfHeight = height;
  object.font.lfWidth = width;
  object.font.lfWeight = FW_NORMAL;
  object.font.lfCharSet = DEFAULT_CHARSET;
  object.font.lfPitchAndFamily = pitch;
  // Copies at most LF_FACESIZE - 1 characters into an array of zeros, so the name keeps its ending
  // zero.
  wcsncpy(object.font.lfFaceName, face, LF_FACESIZE - 1);
  return object;
}

GdiObject stockColored(UINT kind, COLORREF color, int penStyle = PS_SOLID) {
  GdiObject object;
  object.kind = kind;
  object.stock = true;
  object.color = color;
  object.penStyle = penStyle;
  return object;
}

ObjectTable::ObjectTable() {
  objects[stockHandle(DEFAULT_GUI_FONT)] = stockFont(-11, 0, 0, L"MS Shell Dlg");
  objects[stockHandle(SYSTEM_FIXED_FONT)] = stockFont(15, 8, FIXED_PITCH, L"Fixedsys");
  objects[stockHandle(SYSTEM_FONT)] = stockFont(16, 0, 0, L"System");
  objects[stockHandle(WHITE_BRUSH)] = stockColored(OBJ_BRUSH, RGB(255, 255, 255));
  objects[stockHandle(BLACK_BRUSH)] = stockColored(OBJ_BRUSH, RGB(0, 0, 0));
  // CLR_INVALID stands for no color and keeps this brush distinct from the black one, whose color
  // is 0.
  objects[stockHandle(NULL_BRUSH)] = stockColored(OBJ_BRUSH, CLR_INVALID);
  objects[stockHandle(WHITE_PEN)] = stockColored(OBJ_PEN, RGB(255, 255, 255));
  objects[stockHandle(BLACK_PEN)] = stockColored(OBJ_PEN, RGB(0, 0, 0));
  // Both this pen and BLACK_PEN have color 0; only the style tells them apart.
  objects[stockHandle(NULL_PEN)] = stockColored(OBJ_PEN, 0, PS_NULL);
}

ObjectTable& objectTable() {
  static auto* instance = new ObjectTable;
  return *instance;
}

}  // namespace

HGDIOBJ addObject(const GdiObject& object) {
  ObjectTable& table = objectTable();
  std::lock_guard<std::mutex> guard(table.lock);
  auto handle = reinterpret_cast<HGDIOBJ>(table.next);
  // The numbers only go up, so a deleted handle is not handed to a later object.
  table.next += 4;
  table.objects[handle] = object;
  return handle;
}

bool replaceRegion(HGDIOBJ handle, std::shared_ptr<const RegionShape> shape) {
  ObjectTable& table = objectTable();
  std::lock_guard<std::mutex> guard(table.lock);
  auto it = table.objects.find(handle);
  if (it == table.objects.end() || it->second.kind != OBJ_REGION)
    return false;
  // Swaps the pointer, not the shape: object copies and combinations that share the old shape keep
  // it.
  it->second.region = std::move(shape);
  return true;
}

bool findGdiObject(HGDIOBJ handle, GdiObject& object) {
  ObjectTable& table = objectTable();
  std::lock_guard<std::mutex> guard(table.lock);
  auto it = table.objects.find(handle);
  if (it == table.objects.end())
    return false;
  object = it->second;
  return true;
}

bool deleteGdiObject(HGDIOBJ handle) {
  ObjectTable& table = objectTable();
  std::lock_guard<std::mutex> guard(table.lock);
  auto it = table.objects.find(handle);
  if (it == table.objects.end())
    return false;
  if (!it->second.stock)
    table.objects.erase(it);
  return true;
}

// A null out asks for the size needed, and too small a buffer gets 0 with nothing written. Brushes
// and regions also give 0, after which GetObjectW goes on to try the bitmaps.
int gdiObjectInfo(HGDIOBJ handle, int size, void* out) {
  GdiObject object;
  if (!findGdiObject(handle, object))
    return 0;
  if (object.kind == OBJ_FONT) {
    if (!out)
      return sizeof(LOGFONTW);
    if (size < static_cast<int>(sizeof(LOGFONTW)))
      return 0;
    std::memcpy(out, &object.font, sizeof(LOGFONTW));
    return sizeof(LOGFONTW);
  }
  if (object.kind == OBJ_PEN) {
    LOGPEN pen{static_cast<UINT>(object.penStyle), POINT{object.penWidth, 0}, object.color};
    if (!out)
      return sizeof(LOGPEN);
    if (size < static_cast<int>(sizeof(LOGPEN)))
      return 0;
    std::memcpy(out, &pen, sizeof pen);
    return sizeof pen;
  }
  return 0;
}

}  // namespace qvwin

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (!font)
    return nullptr;
  qvwin::GdiObject object;
  object.kind = OBJ_FONT;
  object.font = *font;
  return static_cast<HFONT>(qvwin::addObject(object));
}

HPEN CreatePen(int style, int width, COLORREF color) {
  qvwin::GdiObject object;
  object.kind = OBJ_PEN;
  object.penStyle = style;
  object.penWidth = width;
  object.color = color;
  return static_cast<HPEN>(qvwin::addObject(object));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  qvwin::GdiObject object;
  object.kind = OBJ_BRUSH;
  object.color = color;
  return static_cast<HBRUSH>(qvwin::addObject(object));
}

HGDIOBJ GetStockObject(int object) {
  // Any index yields a number, so the lookup decides: GRAY_BRUSH, index 2, gives 0x1008, which the
  // table does not hold, and the result is null.
  HGDIOBJ handle = qvwin::stockHandle(object);
  qvwin::GdiObject found;
  return qvwin::findGdiObject(handle, found) ? handle : nullptr;
}

DWORD GetSysColor(int index) {
  switch (index) {
    case COLOR_WINDOW:
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_MENU:
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_HIGHLIGHT: return RGB(0, 120, 215);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_HOTLIGHT: return RGB(0, 102, 204);
    // An unlisted index gives black, which a caller cannot tell from a real color.
    default: return RGB(0, 0, 0);
  }
}
