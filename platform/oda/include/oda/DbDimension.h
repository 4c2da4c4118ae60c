// The base of every dimension: its block, text and style, with the
// dimension variables that override the style.
#pragma once
#include "oda/DbDimVars.h"
#include "oda/DbMText.h"

class OdDbDimStyleTableRecord;

#define ODDB_DIMENSION_FIELDS(X)                                                 \
  X(OdDbObjectId, dimBlockId, setDimBlockId, OdDbObjectId())                     \
  X(OdGePoint3d, dimBlockPosition, setDimBlockPosition, OdGePoint3d())           \
  X(OdDbObjectId, dimensionStyle, setDimensionStyle, OdDbObjectId())             \
  X(OdString, dimensionTextString, setDimensionText, OdString())                 \
  X(double, elevation, setElevation, 0.0)                                        \
  X(double, horizontalRotation, setHorizontalRotation, 0.0)                      \
  X(bool, isUsingDefaultTextPosition, useDefaultTextPosition, true)              \
  X(OdGeVector3d, normal, setNormal, OdGeVector3d::kZAxis)                       \
  X(double, textLineSpacingFactor, setTextLineSpacingFactor, 1.0)                \
  X(OdDb::LineSpacingStyle, textLineSpacingStyle, setTextLineSpacingStyle, OdDb::kAtLeast) \
  X(OdGePoint3d, textPosition, setTextPosition, OdGePoint3d())                   \
  X(double, textRotation, setTextRotation, 0.0)                                  \
  X(bool, inspection, setInspection, false)                                      \
  X(int32_t, inspectionFrame, setInspectionFrame, 0)                             \
  X(OdString, inspectionLabelText, setInspectionLabel, OdString())               \
  X(OdString, inspectionRateText, setInspectionRate, OdString())                 \
  X(OdDbMText::AttachmentPoint, textAttachment, setTextAttachment, OdDbMText::kMiddleCenter)

class QVODA_API OdDbDimension : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbDimension);
  ODDB_DIMENSION_FIELDS(ODDB_DECLARE_FIELD)
  ODDB_DIMVARS(ODDB_DECLARE_FIELD)

public:
  // The text that replaces the measurement ("" for the measurement alone).
  const wchar_t* dimensionText() const { return m_dimensionTextString.c_str(); }
  const wchar_t* inspectionLabel() const { return m_inspectionLabelText.c_str(); }
  const wchar_t* inspectionRate() const { return m_inspectionRateText.c_str(); }
  // What the dimension measures, from its defining points: a length in
  // drawing units or an angle in radians. eNotApplicable for a kind that
  // measures nothing (value untouched).
  virtual OdResult measurement(double& value) const;

  // As OdDbLeader::getDimstyleData.
  OdResult getDimstyleData(OdDbDimStyleTableRecord* record) const;
  void setDimstyleData(const OdDbDimStyleTableRecord* record);

  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  bool isPlanar() const override { return true; }
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
