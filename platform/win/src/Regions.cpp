/*
 * Builds regions and tests whether a point lies in them. A region's shape is a rectangle, an
 * ellipse, a rounded rectangle or a combination pointing to two other shapes, so a combined region
 * is a tree that the point test walks down. The shapes are shared through pointers to const, so
 * giving a handle a new shape leaves the trees built on its old one intact.
 */
#include <algorithm>
#include <memory>

#include "GdiObjects.h"
#include "win/PopupWindow.h"

namespace qvwin {

namespace {

bool insideEllipse(const RECT& r, int x, int y) {
  const double rx = (r.right - r.left) / 2.0, ry = (r.bottom - r.top) / 2.0;
  // An empty or reversed rectangle contains nothing; leaving here also avoids dividing by zero.
  if (rx <= 0 || ry <= 0)
    return false;
  // Measures from the pixel's centre, scaled so that the edge lies at 1. In a 4 by 4 rectangle at
  // the origin, pixel (0,0) gives 1.125 and is outside, while (1,0) gives 0.625 and is inside.
  const double dx = (x + 0.5 - r.left - rx) / rx, dy = (y + 0.5 - r.top - ry) / ry;
  return dx * dx + dy * dy <= 1;
}

// Inside the rectangle, and inside the corner's ellipse in a corner.
bool insideRoundRect(const RECT& r, SIZE corner, int x, int y) {
  if (x < r.left || x >= r.right || y < r.top || y >= r.bottom)
    return false;
  // A corner larger than the rectangle is cut down to its size.
  const LONG w = std::min<LONG>(corner.cx, r.right - r.left), h = std::min<LONG>(corner.cy, r.bottom - r.top);
  const LONG left = x < r.left + w / 2 ? r.left : x >= r.right - w / 2 ? r.right - w : -1;
  const LONG top = y < r.top + h / 2 ? r.top : y >= r.bottom - h / 2 ? r.bottom - h : -1;
  return left == -1 || top == -1 || insideEllipse(RECT{left, top, left + w, top + h}, x, y);
}

bool contains(const RegionShape& shape, int x, int y) {
  const RECT& r = shape.rect;
  if (shape.kind == 0)
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
  if (shape.kind == 1)
    return insideEllipse(r, x, y);
  if (shape.kind == 3)
    return insideRoundRect(r, shape.corner, x, y);
  // The remaining kind, 2, is a combination; CombineRgn sets both of its parts, so they can be
  // followed without a null test.
  switch (shape.mode) {
    case RGN_AND:
      return contains(*shape.first, x, y) && contains(*shape.second, x, y);
    case RGN_OR:
      return contains(*shape.first, x, y) || contains(*shape.second, x, y);
    case RGN_XOR:
      return contains(*shape.first, x, y) != contains(*shape.second, x, y);
    case RGN_DIFF:
      return contains(*shape.first, x, y) && !contains(*shape.second, x, y);
    default:
      return false;
  }
}

// Null means the handle is no region, which callers treat as failure. The returned pointer keeps
// the shape alive even if the handle gets another one.
std::shared_ptr<const RegionShape> shapeOf(HRGN region) {
  GdiObject object;
  if (!findGdiObject(region, object) || object.kind != OBJ_REGION)
    return nullptr;
  return object.region;
}

// The edges are stored as given; reversed ones make a region without points.
HRGN newRegion(int kind, int left, int top, int right, int bottom, SIZE corner = SIZE{}) {
  auto shape = std::make_shared<RegionShape>();
  shape->kind = kind;
  shape->rect = RECT{left, top, right, bottom};
  shape->corner = corner;
  GdiObject object;
  object.kind = OBJ_REGION;
  object.region = std::move(shape);
  return static_cast<HRGN>(addObject(object));
}

}  // namespace

}  // namespace qvwin

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return qvwin::newRegion(0, left, top, right, bottom);
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  return qvwin::newRegion(1, left, top, right, bottom);
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
  return qvwin::newRegion(3, left, top, right, bottom, SIZE{ellipseWidth, ellipseHeight});
}

// The target must already be a region, as its shape is replaced. RGN_COPY takes the first region
// alone and ignores `second`.
int CombineRgn(HRGN target, HRGN first, HRGN second, int mode) {
  auto a = qvwin::shapeOf(first);
  if (!a || !qvwin::shapeOf(target) || mode < RGN_AND || mode > RGN_COPY)
    return 0;
  std::shared_ptr<const qvwin::RegionShape> combined = a;
  if (mode != RGN_COPY) {
    auto b = qvwin::shapeOf(second);
    if (!b)
      return 0;
    auto shape = std::make_shared<qvwin::RegionShape>();
    shape->kind = 2;
    shape->mode = mode;
    // The parts were fetched before the target changes, so the target may also be one of its own
    // sources.
    shape->first = std::move(a);
    shape->second = std::move(b);
    combined = std::move(shape);
  }
  // The answer tells success from failure only; a result that is empty or a plain rectangle is
  // also called COMPLEXREGION.
  return qvwin::replaceRegion(target, std::move(combined)) ? COMPLEXREGION : 0;
}

BOOL PtInRegion(HRGN region, int x, int y) {
  auto shape = qvwin::shapeOf(region);
  return shape && qvwin::contains(*shape, x, y);
}
