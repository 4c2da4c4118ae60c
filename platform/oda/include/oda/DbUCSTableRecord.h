/*
 * Keeps a named coordinate system as an origin with X and Y axes, which start as the world's. Z is
 * not stored; it follows as X cross Y.
 */
#pragma once
#include "oda/DbSymbolTable.h"

#define ODDB_UCS_FIELDS(X)                                 \
  X(OdGePoint3d, origin, setOrigin, OdGePoint3d())         \
  X(OdGeVector3d, xAxis, setXAxis, OdGeVector3d::kXAxis)   \
  X(OdGeVector3d, yAxis, setYAxis, OdGeVector3d::kYAxis)

class QVODA_API OdDbUCSTableRecord : public OdDbSymbolTableRecord {
  ODRX_DECLARE_MEMBERS(OdDbUCSTableRecord);
  ODDB_UCS_FIELDS(ODDB_DECLARE_FIELD)

public:
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
