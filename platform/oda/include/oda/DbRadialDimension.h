// The radius of a circle or arc, from its centre to a point on it.
#pragma once
#include "oda/DbDimension.h"

#define ODDB_RADIAL_DIMENSION_FIELDS(X) \
  X(OdGePoint3d, center, setCenter, OdGePoint3d()) \
  X(OdGePoint3d, chordPoint, setChordPoint, OdGePoint3d()) \
  X(double, leaderLength, setLeaderLength, 0.0) \
  X(double, extArcStartAngle, setExtArcStartAngle, 0.0) \
  X(double, extArcEndAngle, setExtArcEndAngle, 0.0)

class QVODA_API OdDbRadialDimension : public OdDbDimension {
  ODRX_DECLARE_MEMBERS(OdDbRadialDimension);
  ODDB_RADIAL_DIMENSION_FIELDS(ODDB_DECLARE_FIELD)

public:
  OdResult measurement(double& value) const override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
