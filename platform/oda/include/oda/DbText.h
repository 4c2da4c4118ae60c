// Single-line text.
#pragma once
#include "oda/DbEntity.h"

namespace OdDb {
enum TextHorzMode : int32_t { kTextLeft = 0, kTextCenter = 1, kTextRight = 2, kTextAlign = 3, kTextMid = 4, kTextFit = 5 };
enum TextVertMode : int32_t { kTextBase = 0, kTextBottom = 1, kTextVertMid = 2, kTextTop = 3 };
}  // namespace OdDb

#define ODDB_TEXT_FIELDS(X)                                              \
  X(OdGePoint3d, position, setPosition, OdGePoint3d())                   \
  X(OdGePoint3d, alignmentPoint, setAlignmentPoint, OdGePoint3d())       \
  X(OdGeVector3d, normal, setNormal, OdGeVector3d::kZAxis)               \
  X(double, thickness, setThickness, 0.0)                                \
  X(double, height, setHeight, 0.2)                                      \
  X(double, rotation, setRotation, 0.0)                                  \
  X(double, widthFactor, setWidthFactor, 1.0)                            \
  X(double, oblique, setOblique, 0.0)                                    \
  X(OdDb::TextHorzMode, horizontalMode, setHorizontalMode, OdDb::kTextLeft) \
  X(OdDb::TextVertMode, verticalMode, setVerticalMode, OdDb::kTextBase)  \
  X(bool, isMirroredInX, mirrorInX, false)                               \
  X(bool, isMirroredInY, mirrorInY, false)                               \
  X(OdString, textString, setTextString, OdString())                     \
  X(OdDbObjectId, textStyle, setTextStyle, OdDbObjectId())

class QVODA_API OdDbText : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbText);
  ODDB_TEXT_FIELDS(ODDB_DECLARE_FIELD)

public:
  // Left and baseline justified: the position alone places the text.
  bool isDefaultAlignment() const {
    return m_horizontalMode == OdDb::kTextLeft && m_verticalMode == OdDb::kTextBase;
  }

  OdResult getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const override;
  bool isPlanar() const override { return true; }
  // Rigid motions and uniform scales: the points move, the height scales,
  // the rotation follows the turned baseline (a mirror mirrors the text in
  // X); eInvalidInput otherwise.
  OdResult transformBy(const OdGeMatrix3d& transform) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
