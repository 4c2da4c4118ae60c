/*
 * Declares a viewport table record whose settings come from one macro list. Each row gives a type,
 * a getter name, a setter name and a default, and the class expands the list to declare its
 * fields. The two overrides write those records to a DWG filer and read them back.
 */
#pragma once
#include "oda/DbAbstractViewTableRecord.h"

/* Getter and setter are named separately because one cannot be derived from the other:
   isUcsSavedWithViewport pairs with setUcsPerViewport. A default such as OdGePoint2d(1, 1) stays
   one macro argument because its comma is inside parentheses. */
#define ODDB_VIEWPORT_RECORD_FIELDS(X)                                       \
  X(OdGePoint2d, lowerLeftCorner, setLowerLeftCorner, OdGePoint2d())         \
  X(OdGePoint2d, upperRightCorner, setUpperRightCorner, OdGePoint2d(1, 1))   \
  X(OdGePoint2d, snapBase, setSnapBase, OdGePoint2d())                       \
  X(OdGeVector2d, snapIncrements, setSnapIncrements, OdGeVector2d(0.5, 0.5)) \
  X(OdGeVector2d, gridIncrements, setGridIncrements, OdGeVector2d(0.5, 0.5)) \
  X(bool, ucsFollowMode, setUcsFollowMode, false)                            \
  X(bool, fastZoomsEnabled, setFastZoomsEnabled, true)                       \
  X(bool, iconEnabled, setIconEnabled, true)                                 \
  X(bool, iconAtOrigin, setIconAtOrigin, true)                               \
  X(bool, gridEnabled, setGridEnabled, false)                                \
  X(bool, snapEnabled, setSnapEnabled, false)                                \
  X(bool, isometricSnapEnabled, setIsometricSnapEnabled, false)              \
  X(bool, isUcsSavedWithViewport, setUcsPerViewport, true)                   \
  X(double, snapAngle, setSnapAngle, 0.0)                                    \
  X(uint16_t, circleSides, setCircleSides, 1000)                             \
  X(uint16_t, gridMajor, setGridMajor, 5)

class QVODA_API OdDbViewportTableRecord : public OdDbAbstractViewTableRecord {
  ODRX_DECLARE_MEMBERS(OdDbViewportTableRecord);
  ODDB_VIEWPORT_RECORD_FIELDS(ODDB_DECLARE_FIELD)

public:
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
