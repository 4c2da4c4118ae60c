#pragma once
#include "oda/DbEntity.h"

class QVODA_API OdDbLine : public OdDbCurve {
  ODRX_DECLARE_MEMBERS(OdDbLine);

public:
  const OdGePoint3d& startPoint() const { return m_start; }
  const OdGePoint3d& endPoint() const { return m_end; }
  void setStartPoint(const OdGePoint3d& p);
  void setEndPoint(const OdGePoint3d& p);

  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  OdResult transformBy(const OdGeMatrix3d& transform) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

private:
  OdGePoint3d m_start;
  OdGePoint3d m_end;
};
