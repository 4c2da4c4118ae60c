// The surfaces of the primitive solids as functions that are zero on the
// surface, negative inside, in the solid's own frame (centred on the
// origin). Tests use them to check that cages lie on the solids they stand
// for.
#pragma once
#include <algorithm>
#include <cmath>

#include "oda/GeMatrix3d.h"
#include "oda/GePoint3d.h"
#include "oda/ShHistory.h"

namespace primitive_surface {

inline double box(const OdGePoint3d& p, double a, double b, double c) {
  return std::max({std::fabs(p.x) - a, std::fabs(p.y) - b, std::fabs(p.z) - c});
}

// An elliptical frustum of half height h whose top is ratio times the base.
inline double frustum(const OdGePoint3d& p, double rx, double ry, double h, double ratio) {
  double scale = 1 + (ratio - 1) * (p.z + h) / (2 * h);
  double radial = std::hypot(p.x / rx, p.y / ry) - scale;
  return std::max(std::fabs(p.z) - h, radial);
}

// A regular pyramid of n sides, corner radius r, half height h, with its
// corners at π/n + 2πk/n as the solid has them.
inline double pyramid(const OdGePoint3d& p, int n, double r, double h, double ratio) {
  double scale = 1 + (ratio - 1) * (p.z + h) / (2 * h);
  double side = -1e300;
  for (int k = 0; k < n; ++k) {
    double normal = 2 * M_PI * (k + 1) / n;
    side = std::max(side, p.x * std::cos(normal) + p.y * std::sin(normal));
  }
  return std::max(std::fabs(p.z) - h, side - scale * r * std::cos(M_PI / n));
}

// Full height at x = -a, sloping down to the bottom edge at x = +a.
inline double wedge(const OdGePoint3d& p, double a, double b, double c) {
  return std::max({-(p.x + a), std::fabs(p.y) - b, -(p.z + c), (p.z * a + c * p.x) / std::hypot(a, c)});
}

inline double sphere(const OdGePoint3d& p, double r) {
  return p.asVector().length() - r;
}

inline double torus(const OdGePoint3d& p, double major, double minor) {
  return std::hypot(std::hypot(p.x, p.y) - major, p.z) - minor;
}

// The surface of the solid that a primitive record describes, at a world
// point; NaN for a record of no primitive.
inline double ofRecord(const OdDbShPrimitiveRecord& record, const OdGePoint3d& world) {
  OdGePoint3d p = world;
  p.transformBy(record.placement.inverse());
  const double* n = record.numbers;
  const OdString& kind = record.className;
  if (kind.compare(L"AcDbShBox") == 0)
    return box(p, n[0] / 2, n[1] / 2, n[2] / 2);
  if (kind.compare(L"AcDbShWedge") == 0)
    return wedge(p, n[0] / 2, n[1] / 2, n[2] / 2);
  if (kind.compare(L"AcDbShCylinder") == 0)
    return frustum(p, n[0], n[1], n[2] / 2, 1);
  if (kind.compare(L"AcDbShCone") == 0)
    return frustum(p, n[1], n[2], n[3] / 2, n[0]);
  if (kind.compare(L"AcDbShSphere") == 0)
    return sphere(p, n[0]);
  if (kind.compare(L"AcDbShTorus") == 0)
    return torus(p, n[0], n[1]);
  if (kind.compare(L"AcDbShPyramid") == 0)
    return pyramid(p, record.sides, n[0], n[2] / 2, n[1] / n[0]);
  return NAN;
}

}  // namespace primitive_surface
