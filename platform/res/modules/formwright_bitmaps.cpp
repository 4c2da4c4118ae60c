/*
 * Draws a picture into a pixel array and packs it behind a bitmap header as one block of bytes.
 * The shapes are made of single dots, placed closely enough to leave no gaps, and the block is
 * built once and shared by later callers.
 */
#include "formwright_bitmaps.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "win/Gdi.h"

namespace {

constexpr int kWidth = 232, kHeight = 170;
constexpr double kPi = 3.14159265358979323846;

class Canvas {
public:
  Canvas() : m_pixels(static_cast<size_t>(kWidth) * kHeight, 0xFFFFFF) {}

  void dot(double x, double y) {
    const long px = std::lround(x), py = std::lround(y);
    // Dots outside the picture are dropped, since an x past the edge would otherwise land in
    // another row.
    if (px >= 0 && py >= 0 && px < kWidth && py < kHeight)
      m_pixels[static_cast<size_t>(py) * kWidth + static_cast<size_t>(px)] = 0x0000A0;  // blue, as BGRX
  }
  // Degrees counterclockwise from the +x direction, the screen's y down.
  void arc(double cx, double cy, double r, double from, double to) {
    // At the outer radius of 63 a quarter of a degree is about 0.27 pixels.
    for (double a = from; a <= to; a += 0.25)
      dot(cx + r * std::cos(a * kPi / 180), cy - r * std::sin(a * kPi / 180));
  }
  void spoke(double cx, double cy, double inner, double outer, double degrees) {
    for (double r = inner; r <= outer; r += 0.5)
      dot(cx + r * std::cos(degrees * kPi / 180), cy - r * std::sin(degrees * kPi / 180));
  }
  const std::vector<uint32_t>& pixels() const { return m_pixels; }

private:
  std::vector<uint32_t> m_pixels;
};

std::vector<unsigned char> drawViewPointBitmap() {
  Canvas canvas;
  canvas.arc(71, 68, 28, 0, 360);
  canvas.arc(71, 68, 63, 0, 360);
  for (int a = 0; a < 360; a += 45)
    canvas.spoke(71, 68, 28, 63, a);
  canvas.arc(155, 68, 28, -90, 90);
  canvas.arc(155, 68, 63, -90, 90);
  canvas.spoke(155, 68, 0, 63, 90);
  canvas.spoke(155, 68, 0, 63, -90);
  for (int a : {-60, -45, -30, -10, 0, 10, 30, 45, 60})
    canvas.spoke(155, 68, 28, 63, a);

  // A negative height means the top row comes first, as the canvas stores it. Rows of 32-bit
  // pixels need no padding, so the block is 40 + 232 * 170 * 4 = 157800 bytes.
  BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<unsigned char> bytes(sizeof header + canvas.pixels().size() * sizeof(uint32_t));
  std::memcpy(bytes.data(), &header, sizeof header);
  std::memcpy(bytes.data() + sizeof header, canvas.pixels().data(), canvas.pixels().size() * sizeof(uint32_t));
  return bytes;
}

}  // namespace

const std::vector<unsigned char>& viewPointBitmap() {
  // Drawn on the first call. The vector is not changed afterwards, so pointers to its bytes stay
  // valid while the module is loaded.
  static const std::vector<unsigned char> bytes = drawViewPointBitmap();
  return bytes;
}
