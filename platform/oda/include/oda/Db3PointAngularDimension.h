// An angle at a centre between two points, shown by an arc through arcPoint.
#pragma once
#include "oda/DbDimension.h"

// Rows of type, getter, setter and default, which the class expands into its fields; the order of
// the four columns must be kept.
#define ODDB_3POINTANGULAR_DIMENSION_FIELDS(X) \
  X(OdGePoint3d, arcPoint, setArcPoint, OdGePoint3d()) \
  X(OdGePoint3d, centerPoint, setCenterPoint, OdGePoint3d()) \
  X(OdGePoint3d, xLine1Point, setXLine1Point, OdGePoint3d()) \
  X(OdGePoint3d, xLine2Point, setXLine2Point, OdGePoint3d()) \
  X(bool, extArcOn, setExtArcOn, false)

class QVODA_API OdDb3PointAngularDimension : public OdDbDimension {
  ODRX_DECLARE_MEMBERS(OdDb3PointAngularDimension);
  ODDB_3POINTANGULAR_DIMENSION_FIELDS(ODDB_DECLARE_FIELD)

public:
  OdResult measurement(double& value) const override;
  // The two filer methods must agree on the order of the fields, or values land in the wrong ones.
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
