// A 2D solid: a filled quadrilateral (or triangle, the last corner
// repeated) in the plane of its normal.
#pragma once
#include <vector>

#include "oda/DbEntity.h"

#define ODDB_CORNERS_FIELDS(X)                                  \
  X(std::vector<OdGePoint3d>, corners, setCorners, std::vector<OdGePoint3d>(4)) \
  X(OdGeVector3d, normal, setNormal, OdGeVector3d::kZAxis)      \
  X(double, thickness, setThickness, 0.0)

class QVODA_API OdDbSolid : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbSolid);
  ODDB_CORNERS_FIELDS(ODDB_DECLARE_FIELD)

public:
  // Index 0 to 3; eInvalidInput otherwise.
  OdResult getPointAt(int index, OdGePoint3d& point) const;
  OdResult setPointAt(int index, const OdGePoint3d& point);
  OdResult transformBy(const OdGeMatrix3d& transform) override;

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
