// The diameter of a circle or arc, between two points across it.
#pragma once
#include "oda/DbDimension.h"

// Lists a diametric dimension's own fields, two chord points, a leader length and two extension
// arc angles, one row each; the class below declares them from this list and overrides measuring
// and filing on top of the dimension base.
#define ODDB_DIAMETRIC_DIMENSION_FIELDS(X) \
  X(OdGePoint3d, chordPoint, setChordPoint, OdGePoint3d()) \
  X(OdGePoint3d, farChordPoint, setFarChordPoint, OdGePoint3d()) \
  X(double, leaderLength, setLeaderLength, 0.0) \
  X(double, extArcStartAngle, setExtArcStartAngle, 0.0) \
  X(double, extArcEndAngle, setExtArcEndAngle, 0.0)

class QVODA_API OdDbDiametricDimension : public OdDbDimension {
  ODRX_DECLARE_MEMBERS(OdDbDiametricDimension);
  ODDB_DIAMETRIC_DIMENSION_FIELDS(ODDB_DECLARE_FIELD)

public:
  OdResult measurement(double& value) const override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
