// A circular arc of the geometry library: centre, normal, radius and the
// angles from its reference vector (the arbitrary-axis X of the normal).
#pragma once
#include "oda/GePoint3d.h"

class OdGeCurve3d;

class QVODA_API OdGeCircArc3d {
public:
  OdGeCircArc3d() = default;

  const OdGePoint3d& center() const { return m_center; }
  const OdGeVector3d& normal() const { return m_normal; }
  OdGeVector3d refVec() const { return m_normal.perpVector(); }
  double radius() const { return m_radius; }
  double startAng() const { return m_startAngle; }
  double endAng() const { return m_endAngle; }

  // A whole circle.
  OdGeCircArc3d& set(const OdGePoint3d& center, const OdGeVector3d& normal, double radius);
  // The circle through three points; success is false (and the arc left as
  // it was) when they lie on one line.
  OdGeCircArc3d& set(const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& p3, bool& success);
  // The circle of the radius tangent to both curves, in their common plane,
  // whose tangent points lie nearest the curves' points at param1 and
  // param2; those become the parameters of the tangent points. success is
  // false when the curves share no plane or no such circle exists.
  OdGeCircArc3d& set(const OdGeCurve3d& curve1, const OdGeCurve3d& curve2, double radius, double& param1,
                     double& param2, bool& success);

private:
  OdGePoint3d m_center;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  double m_radius = 0;
  double m_startAngle = 0;
  double m_endAngle = 0;
};
