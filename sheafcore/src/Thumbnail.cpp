/*
 * Turns a packed bitmap in memory into a GDI section bitmap. The header is copied and checked
 * first, then the row size, the image size and the start of the bits are worked out from it.
 * Run-length bits go through decodeRle8 into a plain buffer, and the header copy is changed to
 * match before GDI sees it. The caller owns the returned handle.
 */
#include "Thumbnail.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Decodes 8-bit run-length bits into rows of stride bytes; false for a
// stream that leaves the bitmap or ends before its end-of-bitmap mark.
bool decodeRle8(const uint8_t* bits, uint64_t size, uint64_t stride, uint64_t height, std::vector<uint8_t>& out) {
  uint64_t x = 0, y = 0, at = 0;
  // The position never passes size, so this subtraction cannot wrap.
  auto has = [&](uint64_t n) { return size - at >= n; };
  while (has(2)) {
    uint8_t count = bits[at], value = bits[at + 1];
    at += 2;
    if (count > 0) {
      // A run may fill a row exactly but not spill into the next one.
      if (y >= height || x + count > stride)
        return false;
      std::memset(&out[y * stride + x], value, count);
      x += count;
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        // One step past the last row is allowed, because an end of line may come just before the
        // end-of-bitmap mark.
        if (++y > height)
          return false;
        break;
      case 1:  // end of bitmap
        return true;
      case 2:  // move
        if (!has(2))
          return false;
        // The new x is not tested here; the next run or literal tests it before writing.
        x += bits[at];
        y += bits[at + 1];
        at += 2;
        if (y > height)
          return false;
        break;
      default: {  // literal bytes, padded to an even count
        // Three literal bytes take four bytes of input but fill only three of the row.
        uint64_t padded = value + (value & 1);
        if (y >= height || x + value > stride || !has(padded))
          return false;
        std::memcpy(&out[y * stride + x], bits + at, value);
        x += value;
        at += padded;
      }
    }
  }
  return false;
}

}  // namespace

HBITMAP dwxBitmapFromDib(const uint8_t* bytes, uint64_t size) {
  BITMAPINFOHEADER header;
  if (!bytes || size < sizeof header)
    return nullptr;
  std::memcpy(&header, bytes, sizeof header);
  if (header.biWidth <= 0 || header.biHeight <= 0 || header.biBitCount == 0 || header.biBitCount > 32 ||
      header.biSize < sizeof header || header.biSize > size)
    return nullptr;
  // Rows are padded to four bytes: 5 pixels of 8 bits are 40 bits, (40 + 31) / 32 gives 2, so 8
  // bytes.
  uint64_t stride = ((static_cast<uint64_t>(header.biWidth) * header.biBitCount + 31) / 32) * 4;
  uint64_t fullSize = static_cast<uint64_t>(header.biHeight) * stride;
  if (header.biCompression == BI_RGB && header.biBitCount <= 8 && header.biSizeImage < fullSize)
    return nullptr;
  // Zero stands for a full table at 8 bits or fewer, so 256 colours at 8 bits.
  uint64_t colors = header.biClrUsed;
  if (colors == 0 && header.biBitCount <= 8)
    colors = 1ull << header.biBitCount;
  uint64_t bitsAt = header.biSize + 4 * colors;
  if (colors > 256 || bitsAt > size)
    return nullptr;
  const uint8_t* bits = bytes + bitsAt;
  uint64_t bitsSize = size - bitsAt;

  std::vector<uint8_t> decoded;
  if (header.biCompression == BI_RLE8) {
    decoded.assign(static_cast<size_t>(fullSize), 0);
    if (!decodeRle8(bits, bitsSize, stride, static_cast<uint64_t>(header.biHeight), decoded))
      return nullptr;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(fullSize);
    bits = decoded.data();
    bitsSize = fullSize;
  }

  std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * (colors ? colors : 1), 0);
  std::memcpy(info.data(), &header, sizeof header);
  std::memcpy(info.data() + sizeof header, bytes + header.biSize, 4 * colors);
  void* target = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS,
                                    &target, nullptr, 0);
  if (bitmap && target) {
    // Never past the bits held or the bitmap's own memory.
    uint64_t n = std::min<uint64_t>({header.biSizeImage ? header.biSizeImage : fullSize, bitsSize, fullSize});
    std::memcpy(target, bits, static_cast<size_t>(n));
  }
  return bitmap;
}
