// Drawing into the bitmap of a memory device context; on a window's
// context the same calls are recorded as the paint's operations.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Bitmap.h"
#include "DeviceContext.h"
#include "win/PopupWindow.h"
#include "GdiObjects.h"

namespace qvwin {

namespace {

// CLR_INVALID stands for a handle that is no known object; FillRect and FrameRect then leave the
// pixels alone.
COLORREF objectColor(HGDIOBJ object) {
  GdiObject found;
  return findGdiObject(object, found) ? found.color : CLR_INVALID;
}

// An unknown pen counts as drawing nothing, so LineTo can use the pen's colour without checking it
// again.
bool drawsNothing(HGDIOBJ pen) {
  GdiObject found;
  return !findGdiObject(pen, found) || found.penStyle == PS_NULL;
}

// Runs `draw` on the pixels of the context's bitmap; false when the
// context has no 32-bit bitmap to draw on.
template <class Draw>
bool drawOnBitmap(const DeviceContext& context, Draw draw) {
  // Stays false when the lambda is not run or the bitmap is not drawable.
  bool drawn = false;
  withBitmap(context.bitmap, [&](HBITMAP__& bitmap) {
    if (bitmap.drawable()) {
      draw(bitmap);
      drawn = true;
    }
  });
  return drawn;
}

// The right and bottom edges are outside: a width of 10 allows x from 0 to 9. Code that does not
// clip first must ask this before calling pixel().
bool inside(const HBITMAP__& bitmap, LONG x, LONG y) {
  return x >= 0 && y >= 0 && x < bitmap.width() && y < bitmap.height();
}

// A rectangle wholly outside comes out reversed, such as 12 to 20 on a width of 10 giving 12 to
// 10, and a loop over it runs zero times.
RECT clipped(const HBITMAP__& bitmap, const RECT& rect) {
  return RECT{std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0), std::min(rect.right, bitmap.width()),
              std::min(rect.bottom, bitmap.height())};
}

template <class Change>
void forEachPixel(HBITMAP__& bitmap, const RECT& rect, Change change) {
  // Clipping once up front spares a bounds test at each pixel.
  RECT area = clipped(bitmap, rect);
  for (LONG y = area.top; y < area.bottom; ++y)
    for (LONG x = area.left; x < area.right; ++x)
      change(bitmap.pixel(x, y));
}

// The border of the rectangle, each pixel once.
template <class Change>
void forEachBorderPixel(HBITMAP__& bitmap, const RECT& rect, Change change) {
  if (rect.right <= rect.left || rect.bottom <= rect.top)
    return;
  // The top and bottom rows take the corners with them.
  for (LONG x = rect.left; x < rect.right; ++x) {
    if (inside(bitmap, x, rect.top))
      change(bitmap.pixel(x, rect.top));
    // In a rectangle one pixel high the bottom row is the top row. Skipping it keeps the pixel
    // from being changed twice, which would undo the XOR of DrawFocusRect.
    if (rect.bottom - 1 > rect.top && inside(bitmap, x, rect.bottom - 1))
      change(bitmap.pixel(x, rect.bottom - 1));
  }
  // The sides leave out the first and last rows, whose corners are already done.
  for (LONG y = rect.top + 1; y < rect.bottom - 1; ++y) {
    if (inside(bitmap, rect.left, y))
      change(bitmap.pixel(rect.left, y));
    // The same guard for a rectangle one pixel wide.
    if (rect.right - 1 > rect.left && inside(bitmap, rect.right - 1, y))
      change(bitmap.pixel(rect.right - 1, y));
  }
}

// Records for a window's context and does nothing for a memory one, so callers can call both this
// and drawOnBitmap without asking which kind they have.
void record(const DeviceContext& context, const wchar_t* name, const RECT& rect, DWORD value) {
  if (!context.memory && context.window)
    recordOperation(context.window, PaintOperation{name, rect, value});
}

// Copies the source rectangle onto the target's, each target pixel taking
// the source pixel its centre falls on (the sizes equal: one to one).
BOOL blit(const DeviceContext& target, const wchar_t* name, const RECT& to, HDC source, const RECT& from,
          DWORD rop) {
  DeviceContext reading;
  // DSTINVERT works on the target's own pixels, so its source handle is not looked at and may be
  // null.
  bool needsSource = rop != DSTINVERT;
  if (needsSource && !contextOf(source, reading))
    return FALSE;
  record(target, name, to, rop);
  // A negative size becomes 0, which leaves the buffers empty and the loops idle.
  const int width = std::max<int>(to.right - to.left, 0), height = std::max<int>(to.bottom - to.top, 0);
  const int fromWidth = from.right - from.left, fromHeight = from.bottom - from.top;
  // Read the source first: it may be the target itself.
  std::vector<uint32_t> copied(static_cast<size_t>(width) * static_cast<size_t>(height));
  // Marks the pixels that had a source inside the bitmap; the others leave the target as it was.
  std::vector<bool> present(copied.size(), false);
  if (needsSource)
    drawOnBitmap(reading, [&](HBITMAP__& bitmap) {
      for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
          // The centre, column + 0.5, is scaled in whole numbers by doubling both sides. Shrinking
          // 4 pixels to 2 reads columns 1 and 3; stretching 2 to 4 reads 0, 0, 1, 1. The 2LL makes
          // the product 64 bits wide, so large sizes do not overflow.
          const LONG sx = from.left + static_cast<LONG>((2LL * column + 1) * fromWidth / (2LL * width));
          const LONG sy = from.top + static_cast<LONG>((2LL * row + 1) * fromHeight / (2LL * height));
          if (inside(bitmap, sx, sy)) {
            size_t at = static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column);
            copied[at] = bitmap.pixel(sx, sy);
            present[at] = true;
          }
        }
    });
  drawOnBitmap(target, [&](HBITMAP__& bitmap) {
    for (int row = 0; row < height; ++row)
      for (int column = 0; column < width; ++column) {
        if (!inside(bitmap, to.left + column, to.top + row))
          continue;
        uint32_t& pixel = bitmap.pixel(to.left + column, to.top + row);
        size_t at = static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column);
        // The inversions flip the low 24 bits and keep the top byte of the pixel.
        if (rop == DSTINVERT)
          pixel ^= 0xFFFFFF;
        else if (present[at])
          pixel = rop == SRCCOPY ? copied[at] : (copied[at] ^ 0xFFFFFF);
      }
  });
  return TRUE;
}

}  // namespace

}  // namespace qvwin

// Answers CLR_INVALID unless a pixel was really written, so a point outside the bitmap reports
// failure.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  qvwin::DeviceContext context;
  if (!qvwin::contextOf(dc, context))
    return CLR_INVALID;
  COLORREF result = CLR_INVALID;
  qvwin::drawOnBitmap(context, [&](HBITMAP__& bitmap) {
    if (qvwin::inside(bitmap, x, y)) {
      bitmap.pixel(x, y) = qvwin::pixelOf(color);
      // The returned colour leaves out the top byte of the COLORREF.
      result = color & 0xFFFFFF;
    }
  });
  return result;
}

// CLR_INVALID covers an unknown context, a missing drawable bitmap and a point outside it alike.
COLORREF GetPixel(HDC dc, int x, int y) {
  qvwin::DeviceContext context;
  if (!qvwin::contextOf(dc, context))
    return CLR_INVALID;
  COLORREF result = CLR_INVALID;
  qvwin::drawOnBitmap(context, [&](HBITMAP__& bitmap) {
    if (qvwin::inside(bitmap, x, y))
      result = qvwin::colorOf(bitmap.pixel(x, y));
  });
  return result;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  // The position has to last beyond this call, so the stored context is changed under the lock,
  // not a local one as in the drawing calls.
  std::lock_guard<std::mutex> guard(qvwin::contextLock());
  qvwin::DeviceContext* context = qvwin::findContextLocked(dc);
  if (!context)
    return FALSE;
  if (previous)
    *previous = context->position;
  context->position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  qvwin::DeviceContext context;
  if (!qvwin::contextOf(dc, context))
    return FALSE;
  // The position moves even when the pen draws nothing. The local context still holds the old
  // position, which is where the line starts. MoveToEx takes the context lock itself, so it must
  // not be held here.
  MoveToEx(dc, x, y, nullptr);
  if (qvwin::drawsNothing(context.pen))
    return TRUE;
  uint32_t pixel = qvwin::pixelOf(qvwin::objectColor(context.pen));
  qvwin::drawOnBitmap(context, [&](HBITMAP__& bitmap) {
    // Bresenham's line from the current position, its end left out.
    LONG x0 = context.position.x, y0 = context.position.y;
    // dx is kept positive and dy negative, so one error term serves all directions. From (0,0) to
    // (3,1), dx is 3, dy is -1 and the error starts at 2; the pixels painted are (0,0), (1,0) and
    // (2,1).
    LONG dx = std::abs(x - x0), dy = -std::abs(y - y0);
    LONG sx = x0 < x ? 1 : -1, sy = y0 < y ? 1 : -1;
    LONG error = dx + dy;
    while (x0 != x || y0 != y) {
      // Points outside are skipped but the walk goes on, so a line may enter the bitmap from
      // outside.
      if (qvwin::inside(bitmap, x0, y0))
        bitmap.pixel(x0, y0) = pixel;
      // Taken once before both tests, so that the x step does not sway the decision on y; when
      // both pass, the step is diagonal.
      LONG twice = 2 * error;
      if (twice >= dy) {
        error += dy;
        x0 += sx;
      }
      if (twice <= dx) {
        error += dx;
        y0 += sy;
      }
    }
  });
  return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  qvwin::DeviceContext context;
  if (!rect || !qvwin::contextOf(dc, context))
    return 0;
  COLORREF color = qvwin::objectColor(brush);
  // Recorded before the colour is checked, so a fill with an unknown brush still appears among the
  // operations, with CLR_INVALID as its value.
  qvwin::record(context, L"FillRect", *rect, color);
  if (color == CLR_INVALID)
    return 1;
  uint32_t pixel = qvwin::pixelOf(color);
  qvwin::drawOnBitmap(context, [&](HBITMAP__& bitmap) { qvwin::forEachPixel(bitmap, *rect, [pixel](uint32_t& p) { p = pixel; }); });
  return 1;
}

// The frame is one pixel thick and lies within the rectangle. As in FillRect, an unknown brush is
// recorded but changes no pixel.
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  qvwin::DeviceContext context;
  if (!rect || !qvwin::contextOf(dc, context))
    return 0;
  COLORREF color = qvwin::objectColor(brush);
  qvwin::record(context, L"FrameRect", *rect, color);
  if (color == CLR_INVALID)
    return 1;
  uint32_t pixel = qvwin::pixelOf(color);
  qvwin::drawOnBitmap(context,
                      [&](HBITMAP__& bitmap) { qvwin::forEachBorderPixel(bitmap, *rect, [pixel](uint32_t& p) { p = pixel; }); });
  return 1;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
  qvwin::DeviceContext context;
  if (!rect || !qvwin::contextOf(dc, context))
    return FALSE;
  qvwin::record(context, L"DrawFocusRect", *rect, 0);
  // XOR makes a second call with the same rectangle restore the pixels, which holds because each
  // border pixel is visited once.
  qvwin::drawOnBitmap(context, [&](HBITMAP__& bitmap) {
    qvwin::forEachBorderPixel(bitmap, *rect, [](uint32_t& p) { p ^= 0xFFFFFF; });
  });
  return TRUE;
}

BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
  qvwin::DeviceContext target;
  // An unsupported raster operation is refused before anything is recorded or drawn.
  if (!qvwin::contextOf(dc, target) || (rop != SRCCOPY && rop != NOTSRCCOPY && rop != DSTINVERT))
    return FALSE;
  return qvwin::blit(target, L"BitBlt", RECT{x, y, x + width, y + height}, source,
                     RECT{sourceX, sourceY, sourceX + width, sourceY + height}, rop);
}

BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int sourceWidth,
                int sourceHeight, DWORD rop) {
  qvwin::DeviceContext target;
  // Differs from BitBlt in refusing DSTINVERT and in needing a positive source size; a target size
  // of zero or less succeeds and draws nothing.
  if (!qvwin::contextOf(dc, target) || (rop != SRCCOPY && rop != NOTSRCCOPY) || sourceWidth <= 0 ||
      sourceHeight <= 0)
    return FALSE;
  return qvwin::blit(target, L"StretchBlt", RECT{x, y, x + width, y + height}, source,
                     RECT{sourceX, sourceY, sourceX + sourceWidth, sourceY + sourceHeight}, rop);
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int, int) {
  qvwin::DeviceContext context;
  if (!qvwin::contextOf(dc, context))
    return FALSE;
  // The recorded value is the pen's colour, or CLR_INVALID for an unknown pen.
  qvwin::record(context, L"RoundRect", RECT{left, top, right, bottom}, qvwin::objectColor(context.pen));
  return TRUE;
}
