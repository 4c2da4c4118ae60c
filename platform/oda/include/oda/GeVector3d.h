#pragma once
#include <cmath>

#include "oda/GeTol.h"

class OdGeMatrix3d;

class QVODA_API OdGeVector3d {
public:
  double x = 0, y = 0, z = 0;

  OdGeVector3d() = default;
  OdGeVector3d(double ax, double ay, double az) : x(ax), y(ay), z(az) {}

  static const OdGeVector3d kIdentity;
  static const OdGeVector3d kXAxis;
  static const OdGeVector3d kYAxis;
  static const OdGeVector3d kZAxis;

  double length() const { return std::sqrt(x * x + y * y + z * z); }
  double lengthSqrd() const { return x * x + y * y + z * z; }
  double dotProduct(const OdGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
  OdGeVector3d crossProduct(const OdGeVector3d& v) const {
    return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
  }
  bool isZeroLength(const OdGeTol& tol = OdGeContext::gTol) const { return length() <= tol.equalVector(); }
  OdGeVector3d normal(const OdGeTol& tol = OdGeContext::gTol) const {
    double l = length();
    return l <= tol.equalVector() ? *this : OdGeVector3d(x / l, y / l, z / l);
  }
  OdGeVector3d& normalize(const OdGeTol& tol = OdGeContext::gTol) { return *this = normal(tol); }
  bool isParallelTo(const OdGeVector3d& v, const OdGeTol& tol = OdGeContext::gTol) const {
    if (isZeroLength(tol) || v.isZeroLength(tol))
      return false;
    return normal().crossProduct(v.normal()).length() <= tol.equalVector();
  }
  bool isPerpendicularTo(const OdGeVector3d& v, const OdGeTol& tol = OdGeContext::gTol) const {
    if (isZeroLength(tol) || v.isZeroLength(tol))
      return false;
    return std::fabs(normal().dotProduct(v.normal())) <= tol.equalVector();
  }
  bool isEqualTo(const OdGeVector3d& v, const OdGeTol& tol = OdGeContext::gTol) const {
    return (*this - v).length() <= tol.equalVector();
  }
  OdGeVector3d& transformBy(const OdGeMatrix3d& m);
  // A unit vector perpendicular to this one by the arbitrary-axis rule of
  // entity coordinate systems: world Y x this when this is within 1/64 of
  // the world Z axis in X and Y, else world Z x this.
  OdGeVector3d perpVector() const;
  // The angle to v in [0, pi].
  double angleTo(const OdGeVector3d& v) const;
  // The angle from this to v turning about reference (right hand), in
  // [0, 2 pi).
  double angleTo(const OdGeVector3d& v, const OdGeVector3d& reference) const;
  OdGeVector3d& rotateBy(double angle, const OdGeVector3d& axis);
  // The vector moved along projectDirection into the plane through the
  // origin with the normal; straight along the normal when the direction
  // runs in the plane.
  OdGeVector3d project(const OdGeVector3d& planeNormal, const OdGeVector3d& projectDirection) const;

  OdGeVector3d operator-() const { return {-x, -y, -z}; }
  OdGeVector3d operator+(const OdGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  OdGeVector3d operator-(const OdGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  OdGeVector3d operator*(double s) const { return {x * s, y * s, z * s}; }
  OdGeVector3d operator/(double s) const { return {x / s, y / s, z / s}; }
  OdGeVector3d& operator+=(const OdGeVector3d& v) { return *this = *this + v; }
  OdGeVector3d& operator-=(const OdGeVector3d& v) { return *this = *this - v; }
  OdGeVector3d& operator*=(double s) { return *this = *this * s; }
  friend OdGeVector3d operator*(double s, const OdGeVector3d& v) { return v * s; }
};
