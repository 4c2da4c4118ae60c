// Points, sizes and rectangles over the Windows structures.
#pragma once
#include "mfc/Export.h"
#include "win/Types.h"

class CPoint : public POINT {
public:
  CPoint() : POINT{0, 0} {}
  CPoint(int x, int y) : POINT{x, y} {}
};

class CSize : public SIZE {
public:
  CSize() : SIZE{0, 0} {}
  CSize(int cx, int cy) : SIZE{cx, cy} {}
};

class CRect : public RECT {
public:
  CRect() : RECT{0, 0, 0, 0} {}
  CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  CRect(const RECT& r) : RECT(r) {}  // NOLINT: converts as MFC's does
  // Negative when right is less than left; the edges are taken as they stand.
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  // The right and bottom edges lie outside: in a rectangle 0, 0, 10, 10 the point (9, 9) is in and
  // (10, 9) is not, so a rectangle without width or height holds no point.
  bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  bool operator==(const RECT& r) const {
    return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
  }
  operator RECT*() { return this; }
  operator const RECT*() const { return this; }
};
