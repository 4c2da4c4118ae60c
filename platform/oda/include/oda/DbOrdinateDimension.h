// The x or y distance of a point from an origin.
#pragma once
#include "oda/DbDimension.h"

// One flag holds the choice of axis; its setter is useXAxis, which takes a bool, and a new
// dimension starts on x.
#define ODDB_ORDINATE_DIMENSION_FIELDS(X) \
  X(OdGePoint3d, origin, setOrigin, OdGePoint3d()) \
  X(OdGePoint3d, definingPoint, setDefiningPoint, OdGePoint3d()) \
  X(OdGePoint3d, leaderEndPoint, setLeaderEndPoint, OdGePoint3d()) \
  X(bool, isUsingXAxis, useXAxis, true)

class QVODA_API OdDbOrdinateDimension : public OdDbDimension {
  ODRX_DECLARE_MEMBERS(OdDbOrdinateDimension);
  ODDB_ORDINATE_DIMENSION_FIELDS(ODDB_DECLARE_FIELD)

public:
  // Derived from the x flag rather than stored, so exactly one axis is in use at a time.
  bool isUsingYAxis() const { return !isUsingXAxis(); }
  void useYAxis() { useXAxis(false); }
  OdResult measurement(double& value) const override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
