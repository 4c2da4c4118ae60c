/*
 * Gives a 3D position whose arithmetic passes through OdGeVector3d and whose equality is a
 * distance check against a tolerance.
 */
#pragma once
#include "oda/GeVector3d.h"

class QVODA_API OdGePoint3d {
public:
  double x = 0, y = 0, z = 0;

  OdGePoint3d() = default;
  OdGePoint3d(double ax, double ay, double az) : x(ax), y(ay), z(az) {}

  static const OdGePoint3d kOrigin;

  OdGePoint3d& set(double ax, double ay, double az) {
    x = ax;
    y = ay;
    z = az;
    return *this;
  }
  double distanceTo(const OdGePoint3d& p) const { return (*this - p).length(); }
  bool isEqualTo(const OdGePoint3d& p, const OdGeTol& tol = OdGeContext::gTol) const {
    return distanceTo(p) <= tol.equalPoint();
  }
  OdGeVector3d asVector() const { return {x, y, z}; }
  OdGePoint3d& transformBy(const OdGeMatrix3d& m);

  OdGeVector3d operator-(const OdGePoint3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
  OdGePoint3d operator+(const OdGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  OdGePoint3d operator-(const OdGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  OdGePoint3d& operator+=(const OdGeVector3d& v) { return *this = *this + v; }
  OdGePoint3d& operator-=(const OdGeVector3d& v) { return *this = *this - v; }
  /* Uses the global tolerance, so equality is not transitive: at 1e-10, points at x = 0, 0.8e-10
     and 1.6e-10 equal their neighbours, yet the first and last differ. Don't build a hash or sort
     order on it. */
  bool operator==(const OdGePoint3d& p) const { return isEqualTo(p); }
  bool operator!=(const OdGePoint3d& p) const { return !isEqualTo(p); }
};
