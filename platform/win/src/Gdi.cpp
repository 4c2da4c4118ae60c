#include "win/Gdi.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "GdiFonts.h"

struct HBITMAP__ {
  BITMAPINFOHEADER header;
  std::vector<RGBQUAD> colors;
  std::vector<BYTE> bits;
};

namespace {

std::mutex g_lock;
std::set<HBITMAP> g_bitmaps;

bool known(HBITMAP bitmap) {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_bitmaps.count(bitmap) != 0;
}

LONG strideOf(const BITMAPINFOHEADER& header) {
  return ((header.biWidth * header.biBitCount + 31) / 32) * 4;
}

}  // namespace

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, void*, DWORD) {
  if (bits)
    *bits = nullptr;
  if (!info)
    return nullptr;
  const BITMAPINFOHEADER& header = info->bmiHeader;
  if (header.biWidth <= 0 || header.biHeight == 0 || header.biBitCount == 0 || header.biBitCount > 32 ||
      header.biWidth > 65536 || header.biHeight > 65536 || header.biHeight < -65536)
    return nullptr;
  auto* bitmap = new HBITMAP__;
  bitmap->header = header;
  DWORD colors = header.biClrUsed;
  if (colors == 0 && header.biBitCount <= 8)
    colors = 1u << header.biBitCount;
  bitmap->colors.assign(info->bmiColors, info->bmiColors + std::min<DWORD>(colors, 256));
  LONG height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  bitmap->bits.assign(static_cast<size_t>(strideOf(header)) * static_cast<size_t>(height), 0);
  if (bits)
    *bits = bitmap->bits.data();
  std::lock_guard<std::mutex> hold(g_lock);
  g_bitmaps.insert(bitmap);
  return bitmap;
}

BOOL DeleteObject(HGDIOBJ object) {
  if (qvwin::deleteFont(object))
    return TRUE;
  auto* bitmap = static_cast<HBITMAP>(object);
  {
    std::lock_guard<std::mutex> hold(g_lock);
    if (!g_bitmaps.erase(bitmap))
      return FALSE;
  }
  delete bitmap;
  return TRUE;
}

int GetObjectW(HGDIOBJ object, int size, void* out) {
  if (int font = qvwin::fontObject(object, size, out))
    return font;
  auto* bitmap = static_cast<HBITMAP>(object);
  if (!known(bitmap) || !out)
    return 0;
  BITMAP summary{0, bitmap->header.biWidth, bitmap->header.biHeight, strideOf(bitmap->header),
                 bitmap->header.biPlanes, bitmap->header.biBitCount, bitmap->bits.data()};
  if (size == static_cast<int>(sizeof(DIBSECTION))) {
    DIBSECTION section{};
    section.dsBm = summary;
    section.dsBmih = bitmap->header;
    std::memcpy(out, &section, sizeof section);
    return size;
  }
  if (size < static_cast<int>(sizeof(BITMAP)))
    return 0;
  std::memcpy(out, &summary, sizeof summary);
  return static_cast<int>(sizeof summary);
}
