// Bitmaps: device-independent sections and the 32-bit bitmaps of memory
// device contexts, with their pixels in memory.
#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "win/Gdi.h"

struct HBITMAP__ {
  BITMAPINFOHEADER header;
  std::vector<RGBQUAD> colors;
  std::vector<BYTE> bits;
  // Text drawn into the bitmap, which is recorded rather than rasterised.
  std::vector<qvwin::TextDraw> text;

  LONG width() const { return header.biWidth; }
  LONG height() const { return header.biHeight < 0 ? -header.biHeight : header.biHeight; }
  // 32-bit pixels only (other depths are kept but not drawn on).
  bool drawable() const { return header.biBitCount == 32; }
  // REQUIRES: drawable() and (x, y) inside the bitmap. Bottom-up bitmaps
  // (a positive height) keep their first row last.
  uint32_t& pixel(LONG x, LONG y) {
    LONG row = header.biHeight < 0 ? y : height() - 1 - y;
    return reinterpret_cast<uint32_t*>(bits.data())[static_cast<size_t>(row) * static_cast<size_t>(width()) +
                                                    static_cast<size_t>(x)];
  }
};

namespace qvwin {

std::mutex& bitmapLock();
// REQUIRES: bitmapLock() is held.
bool isBitmapLocked(HGDIOBJ object);

// Runs `use` on the bitmap under the bitmaps' lock; false for none.
template <class Use>
bool withBitmap(HGDIOBJ object, Use use) {
  std::lock_guard<std::mutex> guard(bitmapLock());
  if (!isBitmapLocked(object))
    return false;
  use(*static_cast<HBITMAP>(object));
  return true;
}

// Pixels hold blue, green, red and an unused byte; COLORREF holds red,
// green and blue from the low byte up.
inline uint32_t pixelOf(COLORREF color) {
  return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}
inline COLORREF colorOf(uint32_t pixel) { return pixelOf(pixel & 0xFFFFFF); }

}  // namespace qvwin
