// A full circle: centre, radius and the normal of its plane, with the
// thickness of its extrusion. Its parameter is the angle from the normal's
// arbitrary-axis X direction (OdGeVector3d::perpVector), 0 to 2 pi.
#pragma once
#include "oda/DbCurve.h"

class QVODA_API OdDbCircle : public OdDbCurve {
  ODRX_DECLARE_MEMBERS(OdDbCircle);

public:
  const OdGePoint3d& center() const { return m_center; }
  void setCenter(const OdGePoint3d& center);
  double radius() const { return m_radius; }
  // eInvalidInput for a radius that is not positive.
  OdResult setRadius(double radius);
  double diameter() const { return 2 * m_radius; }
  double circumference() const;
  const OdGeVector3d& normal() const { return m_normal; }
  // A zero vector is refused (eInvalidInput); others are made unit length.
  OdResult setNormal(const OdGeVector3d& normal);
  double thickness() const { return m_thickness; }
  void setThickness(double thickness);

  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  // Rigid motions and uniform scales; eInvalidInput otherwise.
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
};
