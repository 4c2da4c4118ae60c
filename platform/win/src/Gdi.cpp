/*
 * Makes, loads, describes and deletes bitmaps held in memory. A bitmap's handle is the address of
 * its own record, and a set of live handles, guarded by bitmapLock, tells bitmaps from other
 * handles. The creating calls check the size and depth, then go through addBitmap, which allocates
 * the pixels and registers the handle. DeleteObject and GetObjectW also serve fonts and pens, so
 * they ask the GDI object table first and the bitmaps second.
 */
#include "win/Gdi.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "Bitmap.h"
#include "GdiObjects.h"
#include "win/Resource.h"

namespace qvwin {

namespace {

std::set<HGDIOBJ>& bitmaps() {
  static auto* instance = new std::set<HGDIOBJ>;
  return *instance;
}

// Rows are padded to whole 32-bit units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
// units, so 12 bytes.
LONG strideOf(const BITMAPINFOHEADER& header) { return ((header.biWidth * header.biBitCount + 31) / 32) * 4; }

// Expects a header that has passed the size and depth checks. The pixels start as zeros, and the
// handle is registered last, once the record is complete.
HBITMAP addBitmap(const BITMAPINFOHEADER& header, const RGBQUAD* colors, DWORD colorCount) {
  auto* bitmap = new HBITMAP__;
  bitmap->header = header;
  bitmap->colors.assign(colors, colors + colorCount);
  bitmap->bits.assign(static_cast<size_t>(strideOf(header)) * static_cast<size_t>(bitmap->height()), 0);
  std::lock_guard<std::mutex> hold(bitmapLock());
  bitmaps().insert(bitmap);
  return bitmap;
}

// A negative height is allowed, since it marks rows stored from the top down. The bounds also keep
// strideOf within a LONG: 65536 * 32 bits is 2097152.
bool acceptableSize(LONG width, LONG height) {
  return width > 0 && height != 0 && width <= 65536 && height <= 65536 && height >= -65536;
}

}  // namespace

std::mutex& bitmapLock() {
  static auto* instance = new std::mutex;
  return *instance;
}

// Takes no lock itself, so the caller must hold bitmapLock.
bool isBitmapLocked(HGDIOBJ object) { return bitmaps().count(object) != 0; }

std::vector<TextDraw> bitmapText(HBITMAP bitmap) {
  std::vector<TextDraw> text;
  withBitmap(bitmap, [&](HBITMAP__& found) { text = found.text; });
  return text;
}

}  // namespace qvwin

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, void*, DWORD) {
  if (bits)
    *bits = nullptr;
  if (!info)
    return nullptr;
  const BITMAPINFOHEADER& header = info->bmiHeader;
  if (!qvwin::acceptableSize(header.biWidth, header.biHeight) || header.biBitCount == 0 || header.biBitCount > 32)
    return nullptr;
  DWORD colors = header.biClrUsed;
  // A count of 0 means the full palette for the depth: 4 bits give 16 colors, 8 bits give 256.
  if (colors == 0 && header.biBitCount <= 8)
    colors = 1u << header.biBitCount;
  HBITMAP bitmap = qvwin::addBitmap(header, info->bmiColors, std::min<DWORD>(colors, 256));
  if (bits)
    *bits = bitmap->bits.data();
  return bitmap;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  if (!qvwin::acceptableSize(width, height) || height < 0)
    return nullptr;
  BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  return qvwin::addBitmap(header, nullptr, 0);
}

HBITMAP LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
  HRSRC resource = FindResourceW(static_cast<HMODULE>(instance), name, RT_BITMAP);
  if (!resource)
    return nullptr;
  const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(static_cast<HMODULE>(instance), resource)));
  const size_t size = SizeofResource(static_cast<HMODULE>(instance), resource);
  BITMAPINFOHEADER header{};
  if (size < sizeof header)
    return nullptr;
  std::memcpy(&header, bytes, sizeof header);
  if (header.biSize != sizeof header || header.biCompression != BI_RGB || header.biPlanes != 1 ||
      !qvwin::acceptableSize(header.biWidth, header.biHeight) || header.biBitCount == 0 || header.biBitCount > 32)
    return nullptr;
  DWORD colors = header.biClrUsed;
  if (colors == 0 && header.biBitCount <= 8)
    colors = 1u << header.biBitCount;
  const size_t colorBytes = static_cast<size_t>(std::min<DWORD>(colors, 256)) * sizeof(RGBQUAD);
  const size_t bitBytes = static_cast<size_t>(qvwin::strideOf(header)) *
                          static_cast<size_t>(header.biHeight < 0 ? -header.biHeight : header.biHeight);
  // Colors and pixels follow the header directly, so the resource must hold all three. A 2 by 2
  // bitmap of 24 bits needs 40 + 0 + 2 * 8 = 56 bytes.
  if (colors > 256 || size < sizeof header + colorBytes + bitBytes)
    return nullptr;
  std::vector<RGBQUAD> table(colorBytes / sizeof(RGBQUAD));
  if (!table.empty())
    std::memcpy(table.data(), bytes + sizeof header, colorBytes);
  HBITMAP bitmap = qvwin::addBitmap(header, table.data(), static_cast<DWORD>(table.size()));
  // addBitmap takes and releases this same lock, so holding it any earlier would deadlock.
  std::lock_guard<std::mutex> hold(qvwin::bitmapLock());
  std::memcpy(bitmap->bits.data(), bytes + sizeof header + colorBytes, bitBytes);
  return bitmap;
}

BOOL DeleteObject(HGDIOBJ object) {
  if (qvwin::deleteGdiObject(object))
    return TRUE;
  {
    std::lock_guard<std::mutex> hold(qvwin::bitmapLock());
    // Unregistering comes first, so a lookup under the lock cannot find the handle while its
    // memory is being freed.
    if (!qvwin::bitmaps().erase(object))
      return FALSE;
  }
  delete static_cast<HBITMAP>(object);
  return TRUE;
}

int GetObjectW(HGDIOBJ object, int size, void* out) {
  if (int info = qvwin::gdiObjectInfo(object, size, out))
    return info;
  int written = 0;
  qvwin::withBitmap(object, [&](HBITMAP__& bitmap) {
    if (!out)
      return;
    BITMAP summary{0, bitmap.header.biWidth, bitmap.header.biHeight, qvwin::strideOf(bitmap.header),
                   bitmap.header.biPlanes, bitmap.header.biBitCount, bitmap.bits.data()};
    // Only the exact DIBSECTION size gets the full section. Other sizes with room for a BITMAP get
    // just that, and smaller ones get 0.
    if (size == static_cast<int>(sizeof(DIBSECTION))) {
      DIBSECTION section{};
      section.dsBm = summary;
      section.dsBmih = bitmap.header;
      std::memcpy(out, &section, sizeof section);
      written = size;
    } else if (size >= static_cast<int>(sizeof(BITMAP))) {
      std::memcpy(out, &summary, sizeof summary);
      written = static_cast<int>(sizeof summary);
    }
  });
  return written;
}
