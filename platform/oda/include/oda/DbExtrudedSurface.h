// A surface made by moving a profile along a vector.
#pragma once
#include "oda/DbSurface.h"
#include "oda/DbSweepOptions.h"

class QVODA_API OdDbExtrudedSurface : public OdDbSurface {
  ODRX_DECLARE_MEMBERS(OdDbExtrudedSurface);

public:
  // The curve (a region or surface: the loops round its faces) moved along
  // the vector, tapered by the options' draft angle when it is closed.
  // eInvalidInput for another entity or a zero vector, eNotImplementedYet
  // for a tapered open curve, eGeneralModelingFailure when the modeller
  // fails; the surface stays as it was on any failure.
  OdResult createExtrudedSurface(OdDbEntity* sweepEntity, const OdGeVector3d& direction,
                                 OdDbSweepOptions& sweepOptions);
  const OdGeVector3d& getSweepVec() const { return m_sweepVec; }
  const OdGeMatrix3d& sweepEntityTransform() const { return m_sweepEntityTransform; }

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

private:
  OdGeVector3d m_sweepVec;
  OdGeMatrix3d m_sweepEntityTransform;
};
