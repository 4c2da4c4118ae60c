// An elliptical arc (a whole ellipse from 0 to 2 pi). As a curve its
// parameter is the ellipse's angle parameter, counter-clockwise about the
// normal from the major axis, from the start to the end angle.
#pragma once
#include <cmath>

#include "oda/DbEntity.h"

#define ODDB_ELLIPSE_FIELDS(X)                                   \
  X(OdGePoint3d, center, setCenter, OdGePoint3d())               \
  X(OdGeVector3d, normal, setNormal, OdGeVector3d::kZAxis)       \
  X(OdGeVector3d, majorAxis, setMajorAxis, OdGeVector3d::kXAxis) \
  X(double, radiusRatio, setRadiusRatio, 1.0)                    \
  X(double, startAngle, setStartAngle, 0.0)                      \
  X(double, endAngle, setEndAngle, 2 * M_PI)

class QVODA_API OdDbEllipse : public OdDbCurve {
  ODRX_DECLARE_MEMBERS(OdDbEllipse);
  ODDB_ELLIPSE_FIELDS(ODDB_DECLARE_FIELD)

public:
  // The minor axis: the normal across the major axis, times the ratio.
  OdGeVector3d minorAxis() const;
  // An ellipse with no extent (a zero major axis or ratio).
  bool isNull() const { return m_majorAxis.isZeroLength() || m_radiusRatio == 0.0; }

  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  bool isPlanar() const override { return true; }
  // Rigid motions and uniform scales (a mirror reverses the angles);
  // eInvalidInput otherwise.
  OdResult transformBy(const OdGeMatrix3d& transform) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

protected:
  bool curveGeometry(OdGeCurveGeometry& geometry) const override;
};
