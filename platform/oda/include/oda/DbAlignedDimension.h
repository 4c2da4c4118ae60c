// The distance between two points, measured along the line through them.
#pragma once
#include "oda/DbDimension.h"

// Extends the base dimension with its defining points, oblique angle and jog symbol, declared from
// one table of type, getter, setter and starting value.
#define ODDB_ALIGNED_DIMENSION_FIELDS(X) \
  X(OdGePoint3d, dimLinePoint, setDimLinePoint, OdGePoint3d()) \
  X(double, oblique, setOblique, 0.0) \
  X(OdGePoint3d, xLine1Point, setXLine1Point, OdGePoint3d()) \
  X(OdGePoint3d, xLine2Point, setXLine2Point, OdGePoint3d()) \
  X(bool, jogSymbolOn, setJogSymbolOn, false) \
  X(OdGePoint3d, jogSymbolPosition, setJogSymbolPosition, OdGePoint3d())

class QVODA_API OdDbAlignedDimension : public OdDbDimension {
  ODRX_DECLARE_MEMBERS(OdDbAlignedDimension);
  ODDB_ALIGNED_DIMENSION_FIELDS(ODDB_DECLARE_FIELD)

public:
  // Hands the distance back through value and the outcome as the result, so check the result
  // before using value.
  OdResult measurement(double& value) const override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
