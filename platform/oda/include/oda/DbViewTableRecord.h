/*
 * Stores a named view's extra settings on top of the abstract view record. One field list
 * generates the members, and hand-written getters expose some of them under a second name or with
 * an error result.
 */
#pragma once
#include "oda/DbAbstractViewTableRecord.h"

// Rows are type, getter, setter and initial value. layoutId starts null, the state getLayout
// reports as an error.
#define ODDB_VIEW_FIELDS(X)                                              \
  X(bool, isPaperspaceView, setIsPaperspaceView, false)                  \
  X(bool, isUcsAssociatedToView, setUcsAssociatedToView, false)          \
  X(OdString, categoryName, setCategoryName, OdString())                 \
  X(OdString, layerState, setLayerState, OdString())                     \
  X(OdDbObjectId, layoutId, setLayout, OdDbObjectId())                   \
  X(bool, isViewAssociatedToViewport, setViewAssociatedToViewport, false) \
  X(bool, isCameraPlottable, setIsCameraPlottable, false)                \
  X(OdDbObjectId, liveSection, setLiveSection, OdDbObjectId())

class QVODA_API OdDbViewTableRecord : public OdDbAbstractViewTableRecord {
  ODRX_DECLARE_MEMBERS(OdDbViewTableRecord);
  ODDB_VIEW_FIELDS(ODDB_DECLARE_FIELD)

public:
  // Reads the member generated by the categoryName row, so renaming that row breaks this line.
  OdString getCategoryName() const { return m_categoryName; }
  OdString getLayerState() const { return m_layerState; }
  // eKeyNotFound (and layout untouched) when the view has no layout.
  OdResult getLayout(OdDbObjectId& layout) const;

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
