// An unbounded line and plane, as far as projections need them.
#pragma once
#include "oda/GePoint3d.h"

class OdGeLine3d {
public:
  OdGeLine3d(const OdGePoint3d& point, const OdGeVector3d& direction) : m_point(point), m_direction(direction) {}
  const OdGePoint3d& pointOnLine() const { return m_point; }
  const OdGeVector3d& direction() const { return m_direction; }

private:
  OdGePoint3d m_point;
  OdGeVector3d m_direction;
};

class QVODA_API OdGePlane {
public:
  // The world XY plane.
  OdGePlane() : m_normal(OdGeVector3d::kZAxis) {}
  OdGePlane(const OdGePoint3d& origin, const OdGeVector3d& normal) : m_origin(origin), m_normal(normal.normal()) {}
  // The plane through origin, uPnt and vPnt; its normal is (u - o) x (v - o).
  OdGePlane(const OdGePoint3d& origin, const OdGePoint3d& uPnt, const OdGePoint3d& vPnt)
      : OdGePlane(origin, (uPnt - origin).crossProduct(vPnt - origin)) {}
  const OdGePoint3d& pointOnPlane() const { return m_origin; }
  const OdGeVector3d& normal() const { return m_normal; }

  double signedDistanceTo(const OdGePoint3d& p) const { return (p - m_origin).dotProduct(m_normal); }
  double distanceTo(const OdGePoint3d& p) const;
  OdGePoint3d closestPointTo(const OdGePoint3d& p) const { return p - m_normal * signedDistanceTo(p); }
  // False when the line is parallel to the plane (or either is degenerate).
  bool intersectWith(const OdGeLine3d& line, OdGePoint3d& result, const OdGeTol& tol = OdGeContext::gTol) const;

private:
  OdGePoint3d m_origin;
  OdGeVector3d m_normal;
};
