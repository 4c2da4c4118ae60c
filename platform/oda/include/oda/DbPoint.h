/*
 * Declares a point entity whose position, normal, thickness and rotation come from one field list
 * and travel through the filer functions.
 */
#pragma once
#include "oda/DbEntity.h"

#define ODDB_POINT_FIELDS(X)                               \
  X(OdGePoint3d, position, setPosition, OdGePoint3d())     \
  X(OdGeVector3d, normal, setNormal, OdGeVector3d::kZAxis) \
  X(double, thickness, setThickness, 0.0)                  \
  X(double, ecsRotation, setEcsRotation, 0.0)

class QVODA_API OdDbPoint : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbPoint);
  ODDB_POINT_FIELDS(ODDB_DECLARE_FIELD)

public:
  OdDbPoint() = default;
  /* Sets the position alone; the normal stays the z axis, and thickness and rotation stay 0. */
  explicit OdDbPoint(const OdGePoint3d& position) : m_position(position) {}
  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  OdResult transformBy(const OdGeMatrix3d& transform) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
