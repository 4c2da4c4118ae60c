// Text laid along an arc. While it keeps the id of its arc it follows that
// arc; a text whose arc id is null stands on its own.
#pragma once
#include "oda/DbEntity.h"

#define ODDB_ARC_ALIGNED_TEXT_FIELDS(X)                          \
  X(OdString, textString, setTextString, OdString())             \
  X(OdDbObjectId, arcId, setArcId, OdDbObjectId())               \
  X(OdGePoint3d, center, setCenter, OdGePoint3d())               \
  X(double, radius, setRadius, 1.0)                              \
  X(double, startAngle, setStartAngle, 0.0)                      \
  X(double, endAngle, setEndAngle, 0.0)                          \
  X(double, textSize, setTextSize, 1.0)                          \
  X(OdGeVector3d, normal, setNormal, OdGeVector3d::kZAxis)

class QVODA_API OdDbArcAlignedText : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbArcAlignedText);
  ODDB_ARC_ALIGNED_TEXT_FIELDS(ODDB_DECLARE_FIELD)

public:
  OdResult transformBy(const OdGeMatrix3d& transform) override;
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
