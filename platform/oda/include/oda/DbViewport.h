// A paper-space viewport: a window on model space with its view, clipping,
// grid, snap, UCS and lighting.
#pragma once
#include "oda/DbAbstractViewTableRecord.h"
#include "oda/DbEntity.h"

namespace OdDb {
// kNonOrthoView means no match; 1 to 6 name the six directions that isUcsOrthographic and
// isViewOrthographic can hand back.
enum OrthographicView : int32_t { kNonOrthoView = 0, kTopView = 1, kBottomView = 2, kFrontView = 3, kBackView = 4,
                        kLeftView = 5, kRightView = 6 };
}

// One row per stored setting: type, getter, setter, initial value. Every row but the last must end
// in a backslash, and a line comment inside the list would swallow the rows after it. A comma in
// an initial value is fine inside parentheses, as in OdGeVector2d(0.5, 0.5), but a type with a
// bare comma would split into too many arguments. The starting values agree with each other: a
// window 1.0 high showing a view 1.0 high matches customScale 1.0.
#define ODDB_VIEWPORT_FIELDS(X)                                                         \
  X(OdGePoint3d, centerPoint, setCenterPoint, OdGePoint3d())                            \
  X(double, width, setWidth, 1.0)                                                       \
  X(double, height, setHeight, 1.0)                                                     \
  X(OdGePoint2d, viewCenter, setViewCenter, OdGePoint2d())                              \
  X(double, viewHeight, setViewHeight, 1.0)                                             \
  X(OdGePoint3d, viewTarget, setViewTarget, OdGePoint3d())                              \
  X(OdGeVector3d, viewDirection, setViewDirection, OdGeVector3d::kZAxis)                \
  X(double, twistAngle, setTwistAngle, 0.0)                                             \
  X(double, lensLength, setLensLength, 50.0)                                            \
  X(double, frontClipDistance, setFrontClipDistance, 0.0)                               \
  X(double, backClipDistance, setBackClipDistance, 0.0)                                 \
  X(bool, isFrontClipOn, setFrontClipOn, false)                                         \
  X(bool, isBackClipOn, setBackClipOn, false)                                           \
  X(bool, isFrontClipAtEyeOn, setFrontClipAtEyeOn, true)                                \
  X(bool, isPerspectiveOn, setPerspectiveOn, false)                                     \
  X(double, customScale, setCustomScale, 1.0)                                           \
  X(OdDbViewport::StandardScaleType, standardScale, setStandardScale, OdDbViewport::kScaleToFit) \
  X(double, elevation, setElevation, 0.0)                                               \
  X(double, snapAngle, setSnapAngle, 0.0)                                               \
  X(OdGePoint2d, snapBasePoint, setSnapBasePoint, OdGePoint2d())                        \
  X(OdGeVector2d, snapIncrement, setSnapIncrement, OdGeVector2d(0.5, 0.5))              \
  X(uint16_t, snapIsoPair, setSnapIsoPair, 0)                                           \
  X(OdGeVector2d, gridIncrement, setGridIncrement, OdGeVector2d(0.5, 0.5))              \
  X(uint16_t, gridMajor, setGridMajor, 5)                                               \
  X(uint16_t, circleSides, setCircleSides, 100)                                         \
  X(bool, isOn, setOn, true)                                                            \
  X(bool, isTransparent, setTransparent, false)                                         \
  X(bool, hiddenLinesRemoved, setHiddenLinesRemoved, false)                             \
  X(bool, isFastZoomOn, setFastZoomOn, true)                                            \
  X(bool, isGridOn, setGridOn, false)                                                   \
  X(bool, isSnapOn, setSnapOn, false)                                                   \
  X(bool, isSnapIsometric, setSnapIsometric, false)                                     \
  X(bool, isUcsFollowModeOn, setUcsFollowModeOn, false)                                 \
  X(bool, isUcsIconVisible, setUcsIconVisible, true)                                    \
  X(bool, isUcsIconAtOrigin, setUcsIconAtOrigin, true)                                  \
  X(bool, isUcsSavedWithViewport, setUcsPerViewport, true)                              \
  X(bool, isNonRectClipOn, setNonRectClipOn, false)                                     \
  X(OdDbObjectId, nonRectClipEntityId, setNonRectClipEntityId, OdDbObjectId())          \
  X(bool, isGridFollow, setGridFollow, false)                                           \
  X(bool, isGridSubdivisionRestricted, setGridSubdivisionRestricted, true)              \
  X(bool, isGridAdaptive, setGridAdaptive, true)                                        \
  X(bool, isGridBoundToLimits, setGridBoundToLimits, false)                             \
  X(bool, isDefaultLightingOn, setDefaultLightingOn, true)                              \
  X(bool, plotWireframe, setPlotWireframe, false)                                       \
  X(bool, plotAsRaster, setPlotAsRaster, false)                                         \
  X(bool, isLocked, setLocked, false)                                                   \
  X(OdDbAbstractViewTableRecord::RenderMode, renderMode, setRenderMode, OdDbAbstractViewTableRecord::k2DOptimized) \
  X(int16_t, number, setNumber, -1)                                                     \
  X(OdDbViewport::ShadePlotType, shadePlot, setShadePlot, OdDbViewport::kAsDisplayed)   \
  X(OdDbObjectId, shadePlotId, setShadePlotId, OdDbObjectId())                          \
  X(OdString, plotStyleSheetName, setPlotStyleSheet, OdString())                        \
  X(OdDbObjectId, ucsName, setUcsName, OdDbObjectId())                                  \
  X(OdGePoint3d, ucsOrigin, setUcsOrigin, OdGePoint3d())                                \
  X(OdGeVector3d, ucsXAxis, setUcsXAxis, OdGeVector3d::kXAxis)                          \
  X(OdGeVector3d, ucsYAxis, setUcsYAxis, OdGeVector3d::kYAxis)                          \
  X(OdDbObjectId, background, setBackground, OdDbObjectId())                            \
  X(OdDbObjectId, visualStyle, setVisualStyle, OdDbObjectId())                          \
  X(OdDbObjectId, sunId, setSun, OdDbObjectId())                                        \
  X(OdCmColor, ambientLightColor, setAmbientLightColor, OdCmColor(250))                 \
  X(double, brightness, setBrightness, 0.0)                                             \
  X(double, contrast, setContrast, 0.0)

// Combines two separate placements: centerPoint, width and height set the window on the sheet,
// while viewTarget, viewDirection, viewCenter and viewHeight set what is seen through it. The clip
// entity, visual style, sun, background and UCS name are held as object ids, null until set, so
// whoever follows one must expect a null id.
class QVODA_API OdDbViewport : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbViewport);

public:
  // Both enums must stand above the field list's expansion, because the generated members use them
  // as types and initial values.
  enum StandardScaleType : int32_t { kScaleToFit = 0, kCustomScale = 1, k1_1 = 2 };
  // The numbers are written out and the underlying type fixed, so adding a kind at the end leaves
  // the existing values as they are.
  enum ShadePlotType : int32_t { kAsDisplayed = 0, kWireframe = 1, kHidden = 2, kRendered = 3, kVisualStyle = 4,
                       kRenderPreset = 5 };

  // The public: below restates the access, so the methods after it do not depend on the access
  // level the expansion ends with.
  ODDB_VIEWPORT_FIELDS(ODDB_DECLARE_FIELD)

public:
  // The plot style sheet's name (the viewport's own text); eKeyNotFound,
  // name untouched, when it has none.
  OdResult plotStyleSheet(const wchar_t*& name) const;
  // Hands out the three UCS values together. The Z axis is not among them; a caller needing it
  // takes xAxis cross yAxis.
  OdResult getUcs(OdGePoint3d& origin, OdGeVector3d& xAxis, OdGeVector3d& yAxis) const;
  // Whether the viewport's UCS (or its view direction) looks along a world
  // axis, and which of the six orthographic views that is.
  bool isUcsOrthographic(OdDb::OrthographicView& view, const OdDbDatabase* database = nullptr) const;
  // Judges the view direction alone, apart from the UCS, so the two tests can give different
  // answers for one viewport. For example, the initial viewDirection is kZAxis, looking down from
  // above, which is kTopView (1).
  bool isViewOrthographic(OdDb::OrthographicView& view) const;
  // The field list has no angle or normal for the window's frame; twistAngle belongs to the view
  // inside it. A rotation therefore has no field here that would record a turned frame, so check
  // the result.
  OdResult transformBy(const OdGeMatrix3d& transform) override;

  // Copies go through a filer as well as drawings, so a field left out here would be missing from
  // a copied viewport too. A new row in the field list needs a place in both filing methods.
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  // Must read the same values, with the same types and in the same order, as dwgOutFields writes
  // them. The values carry no names, so one extra or missing read shifts every value after it:
  // skip width and height would receive the width.
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
