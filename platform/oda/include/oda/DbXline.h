// A construction line: through its base point along a unit direction,
// without end either way. Its parameter is the signed distance from the
// base point.
#pragma once
#include "oda/DbCurve.h"

class QVODA_API OdDbXline : public OdDbCurve {
  ODRX_DECLARE_MEMBERS(OdDbXline);

public:
  const OdGePoint3d& basePoint() const { return m_base; }
  void setBasePoint(const OdGePoint3d& point);
  const OdGeVector3d& unitDir() const { return m_direction; }
  // A zero vector is refused (eInvalidInput); others are made unit length.
  OdResult setUnitDir(const OdGeVector3d& direction);
  OdGePoint3d secondPoint() const { return m_base + m_direction; }
  OdResult setSecondPoint(const OdGePoint3d& point) { return setUnitDir(point - m_base); }

  // A construction line has no extents: eInvalidExtents.
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  OdResult transformBy(const OdGeMatrix3d& transform) override;
  void list() const override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

protected:
  bool curveGeometry(OdGeCurveGeometry& geometry) const override;

private:
  OdGePoint3d m_base;
  OdGeVector3d m_direction = OdGeVector3d::kXAxis;
};
