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

// A plane with a coordinate system: an origin and two axes. Made from a
// normal, its axes follow the arbitrary-axis rule of the drawing format.
class QVODA_API OdGePlane {
public:
  // The XY plane of the world.
  OdGePlane() : m_normal(OdGeVector3d::kZAxis), m_uAxis(OdGeVector3d::kXAxis), m_vAxis(OdGeVector3d::kYAxis) {}
  OdGePlane(const OdGePoint3d& origin, const OdGeVector3d& normal) { set(origin, normal); }
  OdGePlane(const OdGePoint3d& origin, const OdGeVector3d& uAxis, const OdGeVector3d& vAxis)
      : m_origin(origin), m_normal(uAxis.crossProduct(vAxis).normal()), m_uAxis(uAxis), m_vAxis(vAxis) {}
  OdGePlane& set(const OdGePoint3d& origin, const OdGeVector3d& normal);
  void getCoordSystem(OdGePoint3d& origin, OdGeVector3d& axis1, OdGeVector3d& axis2) const {
    origin = m_origin;
    axis1 = m_uAxis;
    axis2 = m_vAxis;
  }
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
  // The two planes are one (their normals may point either way).
  bool isCoplanarTo(const OdGePlane& other, const OdGeTol& tol = OdGeContext::gTol) const;

private:
  OdGePoint3d m_origin;
  OdGeVector3d m_normal;
  OdGeVector3d m_uAxis;
  OdGeVector3d m_vAxis;
};
