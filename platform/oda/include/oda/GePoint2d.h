// Points and vectors of the plane.
#pragma once
#include <cmath>

#include "oda/Export.h"

class OdGeVector2d {
public:
  double x = 0, y = 0;

  OdGeVector2d() = default;
  OdGeVector2d(double ax, double ay) : x(ax), y(ay) {}
  double length() const { return std::sqrt(x * x + y * y); }
  OdGeVector2d operator+(const OdGeVector2d& v) const { return {x + v.x, y + v.y}; }
  OdGeVector2d operator-(const OdGeVector2d& v) const { return {x - v.x, y - v.y}; }
  OdGeVector2d operator*(double s) const { return {x * s, y * s}; }
  // Exact comparison with no tolerance: 0.1 + 0.2 does not equal 0.3 here.
  bool operator==(const OdGeVector2d& v) const { return x == v.x && y == v.y; }
};

// A position, kept apart from OdGeVector2d so that the types show the meaning: point minus point
// gives a vector, point plus vector gives a point, and two points cannot be added.
class OdGePoint2d {
public:
  double x = 0, y = 0;

  OdGePoint2d() = default;
  OdGePoint2d(double ax, double ay) : x(ax), y(ay) {}
  OdGePoint2d& set(double ax, double ay) {
    x = ax;
    y = ay;
    return *this;
  }
  double distanceTo(const OdGePoint2d& p) const { return (*this - p).length(); }
  OdGeVector2d operator-(const OdGePoint2d& p) const { return {x - p.x, y - p.y}; }
  OdGePoint2d operator+(const OdGeVector2d& v) const { return {x + v.x, y + v.y}; }
  // Exact, unlike OdGePoint3d, whose == allows a tolerance; use distanceTo when rounding must be
  // forgiven.
  bool operator==(const OdGePoint2d& p) const { return x == p.x && y == p.y; }
};
