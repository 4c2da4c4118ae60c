// A circular arc: centre, radius, the normal of its plane and the angles
// where it starts and ends, counter-clockwise about the normal from the
// normal's arbitrary-axis X direction. Its parameter is that angle, from
// the start angle to the end angle (increased by 2 pi when below it).
#pragma once
#include "oda/DbCurve.h"

class QVODA_API OdDbArc : public OdDbCurve {
  ODRX_DECLARE_MEMBERS(OdDbArc);

public:
  const OdGePoint3d& center() const { return m_center; }
  void setCenter(const OdGePoint3d& center);
  double radius() const { return m_radius; }
  // eInvalidInput for a radius that is not positive.
  OdResult setRadius(double radius);
  const OdGeVector3d& normal() const { return m_normal; }
  // A zero vector is refused (eInvalidInput); others are made unit length.
  OdResult setNormal(const OdGeVector3d& normal);
  double thickness() const { return m_thickness; }
  void setThickness(double thickness);
  // Angles are kept in [0, 2 pi).
  double startAngle() const { return m_startAngle; }
  void setStartAngle(double angle);
  double endAngle() const { return m_endAngle; }
  void setEndAngle(double angle);
  // The angle swept from start to end, in (0, 2 pi].
  double totalAngle() const;
  double length() const { return m_radius * totalAngle(); }

  // Rigid motions and uniform scales (a mirror keeps the arc's points and
  // swaps its ends); eInvalidInput otherwise.
  OdResult transformBy(const OdGeMatrix3d& transform) override;
  void list() const override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

protected:
  bool curveGeometry(OdGeCurveGeometry& geometry) const override;

private:
  OdGePoint3d m_center;
  double m_radius = 0;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  double m_thickness = 0;
  double m_startAngle = 0;
  double m_endAngle = 0;
};
