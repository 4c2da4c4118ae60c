// A feature control frame (geometric tolerance): a text of frame codes
// placed by a location and direction, drawn by its dimension variables.
#pragma once
#include <vector>

#include "oda/DbDimVars.h"

class OdDbDimStyleTableRecord;

#define ODDB_FCF_FIELDS(X)                                          \
  X(OdString, text, setText, OdString())                            \
  X(OdGePoint3d, location, setLocation, OdGePoint3d())              \
  X(OdGeVector3d, normal, setNormal, OdGeVector3d::kZAxis)          \
  X(OdGeVector3d, direction, setDirection, OdGeVector3d::kXAxis)    \
  X(OdDbObjectId, dimensionStyle, setDimensionStyle, OdDbObjectId())

class QVODA_API OdDbFcf : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbFcf);
  ODDB_FCF_FIELDS(ODDB_DECLARE_FIELD)
  ODDB_DIMVARS(ODDB_DECLARE_FIELD)

public:
  // The stand-in lays no frames out: no bounding points.
  void getBoundingPline(std::vector<OdGePoint3d>& points) const { points.clear(); }
  void getBoundingPoints(std::vector<OdGePoint3d>& points) const { points.clear(); }
  // As OdDbLeader::getDimstyleData.
  OdResult getDimstyleData(OdDbDimStyleTableRecord* record) const;
  void setDimstyleData(const OdDbDimStyleTableRecord* record);

  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  bool isPlanar() const override { return true; }
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
