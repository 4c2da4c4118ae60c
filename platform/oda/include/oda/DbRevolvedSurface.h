// A surface made by turning a profile about an axis.
#pragma once
#include "oda/DbRevolveOptions.h"
#include "oda/DbSurface.h"

class QVODA_API OdDbRevolvedSurface : public OdDbSurface {
  ODRX_DECLARE_MEMBERS(OdDbRevolvedSurface);

public:
  // The profile (a curve; a region or surface by its edges) turned by
  // startAngle about the axis and then swept through revAngle (radians,
  // counter-clockwise about axisDir; a whole turn or more makes a full
  // revolution). eInvalidInput for a profile that checkRevolveCurve
  // refuses, eGeneralModelingFailure when the modeller fails; the surface
  // stays as it was on any failure.
  OdResult createRevolvedSurface(OdDbEntity* revEnt, const OdGePoint3d& axisPnt, const OdGeVector3d& axisDir,
                                 double revAngle, double startAngle, const OdDbRevolveOptions& revolveOptions);
  const OdGePoint3d& getAxisPnt() const { return m_axisPnt; }
  const OdGeVector3d& getAxisVec() const { return m_axisVec; }
  double getRevolveAngle() const { return m_revolveAngle; }
  double getStartAngle() const { return m_startAngle; }

  OdResult transformBy(const OdGeMatrix3d& transform) override;
  void list() const override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

private:
  OdGePoint3d m_axisPnt;
  OdGeVector3d m_axisVec = OdGeVector3d::kZAxis;
  double m_revolveAngle = 0;
  double m_startAngle = 0;
};
