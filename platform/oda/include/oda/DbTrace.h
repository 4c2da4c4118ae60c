// A trace: a wide line segment drawn as four corners.
#pragma once
#include "oda/DbSolid.h"

class QVODA_API OdDbTrace : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbTrace);
  ODDB_CORNERS_FIELDS(ODDB_DECLARE_FIELD)

public:
  // Index 0 to 3; eInvalidInput otherwise.
  OdResult getPointAt(int index, OdGePoint3d& point) const;
  OdResult setPointAt(int index, const OdGePoint3d& point);
  OdResult transformBy(const OdGeMatrix3d& transform) override;

  // The plane through the first corner across the normal.
  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  bool isPlanar() const override { return true; }
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
