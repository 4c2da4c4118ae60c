// A line segment from its start to its end point, with the normal and
// thickness of its extrusion. Its parameter is the distance from the start.
#pragma once
#include "oda/DbCurve.h"

class QVODA_API OdDbLine : public OdDbCurve {
  ODRX_DECLARE_MEMBERS(OdDbLine);

public:
  OdDbLine() = default;
  OdDbLine(const OdGePoint3d& start, const OdGePoint3d& end) : m_start(start), m_end(end) {}
  const OdGePoint3d& startPoint() const { return m_start; }
  const OdGePoint3d& endPoint() const { return m_end; }
  void setStartPoint(const OdGePoint3d& p);
  void setEndPoint(const OdGePoint3d& p);
  const OdGeVector3d& normal() const { return m_normal; }
  // A zero vector is refused (eInvalidInput); others are made unit length.
  OdResult setNormal(const OdGeVector3d& normal);
  double thickness() const { return m_thickness; }
  void setThickness(double thickness);

  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  OdResult transformBy(const OdGeMatrix3d& transform) override;
  void list() const override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

protected:
  bool curveGeometry(OdGeCurveGeometry& geometry) const override;

private:
  OdGePoint3d m_start;
  OdGePoint3d m_end;
  OdGeVector3d m_normal = OdGeVector3d::kZAxis;
  double m_thickness = 0;
};
