// An angle between two lines, shown by an arc through arcPoint.
#pragma once
#include "oda/DbDimension.h"

// Each row gives a field's type, getter, setter and default. The class expands the list through
// ODDB_DECLARE_FIELD, so a field is declared by adding a row here.
#define ODDB_2LINEANGULAR_DIMENSION_FIELDS(X) \
  X(OdGePoint3d, arcPoint, setArcPoint, OdGePoint3d()) \
  X(OdGePoint3d, xLine1Start, setXLine1Start, OdGePoint3d()) \
  X(OdGePoint3d, xLine1End, setXLine1End, OdGePoint3d()) \
  X(OdGePoint3d, xLine2Start, setXLine2Start, OdGePoint3d()) \
  X(OdGePoint3d, xLine2End, setXLine2End, OdGePoint3d()) \
  X(bool, extArcOn, setExtArcOn, false)

class QVODA_API OdDb2LineAngularDimension : public OdDbDimension {
  ODRX_DECLARE_MEMBERS(OdDb2LineAngularDimension);
  ODDB_2LINEANGULAR_DIMENSION_FIELDS(ODDB_DECLARE_FIELD)

public:
  OdResult measurement(double& value) const override;
  // Reading must take the fields in the same order as writing puts them.
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
