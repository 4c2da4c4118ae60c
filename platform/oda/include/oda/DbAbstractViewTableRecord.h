// What a named view and a viewport configuration share: the view itself.
#pragma once
#include "oda/DbSymbolTable.h"

// Holds the state of a view as one table of rows, each giving a type, a getter name, a setter name
// and a starting value. The class expands the table once to declare its fields, so a new view
// property starts as a new row here. Clipping distances and their on/off switches are separate
// rows, so a distance of 0.0 does not itself mean that clipping is off. The filer methods carry
// the record to and from a drawing.
#define ODDB_ABSTRACT_VIEW_FIELDS(X)                                        \
  X(OdGePoint2d, centerPoint, setCenterPoint, OdGePoint2d())                \
  X(OdGePoint3d, target, setTarget, OdGePoint3d())                          \
  X(OdGeVector3d, viewDirection, setViewDirection, OdGeVector3d::kZAxis)    \
  X(double, height, setHeight, 1.0)                                         \
  X(double, width, setWidth, 1.0)                                           \
  X(double, viewTwist, setViewTwist, 0.0)                                   \
  X(double, lensLength, setLensLength, 50.0)                                \
  X(double, frontClipDistance, setFrontClipDistance, 0.0)                   \
  X(double, backClipDistance, setBackClipDistance, 0.0)                     \
  X(double, elevation, setElevation, 0.0)                                   \
  X(double, contrast, setContrast, 0.0)                                     \
  X(double, brightness, setBrightness, 0.0)                                 \
  X(bool, perspectiveEnabled, setPerspectiveEnabled, false)                 \
  X(bool, frontClipEnabled, setFrontClipEnabled, false)                     \
  X(bool, backClipEnabled, setBackClipEnabled, false)                       \
  X(bool, frontClipAtEye, setFrontClipAtEye, true)                          \
  X(bool, isDefaultLightingOn, setDefaultLightingOn, true)                  \
  X(OdDbAbstractViewTableRecord::RenderMode, renderMode, setRenderMode,     \
    OdDbAbstractViewTableRecord::k2DOptimized)                              \
  X(OdCmColor, ambientLightColor, setAmbientLightColor, OdCmColor(250))     \
  X(OdDbObjectId, ucsName, setUcsName, OdDbObjectId())                      \
  X(OdDbObjectId, visualStyle, setVisualStyle, OdDbObjectId())              \
  X(OdDbObjectId, background, setBackground, OdDbObjectId())                \
  X(OdDbObjectId, sunId, setSun, OdDbObjectId())

class QVODA_API OdDbAbstractViewTableRecord : public OdDbSymbolTableRecord {
  ODRX_DECLARE_MEMBERS(OdDbAbstractViewTableRecord);

public:
  // Must stay above the field expansion: the renderMode row uses this type in a member
  // declaration, and a class member's type has to be declared before that point.
  enum RenderMode : int32_t {
    k2DOptimized = 0, kWireframe = 1, kHiddenLine = 2, kFlatShaded = 3, kGouraudShaded = 4,
    kFlatShadedWithWireframe = 5, kGouraudShadedWithWireframe = 6
  };

  ODDB_ABSTRACT_VIEW_FIELDS(ODDB_DECLARE_FIELD)

public:
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  // Has to read values in the order and types that dwgOutFields writes, because a DWG filer is a
  // sequential stream without field names.
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
