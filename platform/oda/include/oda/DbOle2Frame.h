// An embedded or linked OLE object shown in a frame.
#pragma once
#include "oda/DbEntity.h"
#include "win/Types.h"

// The default kEmbedded is looked up only where the list is expanded, inside the class, which is
// why the list can stand above it. The four frame values together make up the rectangle that
// position and setPosition exchange; wcsWidth and wcsHeight are separate fields.
#define ODDB_OLE2FRAME_FIELDS(X)                                       \
  X(OdGePoint3d, location, setLocation, OdGePoint3d())                 \
  X(int32_t, type, setType, OdDbOle2Frame::kEmbedded)                  \
  X(OdString, userType, setUserType, OdString())                       \
  X(OdString, linkName, setLinkName, OdString())                       \
  X(OdString, linkPath, setLinkPath, OdString())                       \
  X(uint8_t, outputQuality, setOutputQuality, 0)                       \
  X(int32_t, frameLeft, setFrameLeft, 0)                               \
  X(int32_t, frameTop, setFrameTop, 0)                                 \
  X(int32_t, frameRight, setFrameRight, 0)                             \
  X(int32_t, frameBottom, setFrameBottom, 0)                           \
  X(double, rotation, setRotation, 0.0)                                \
  X(double, wcsWidth, setWcsWidth, 0.0)                                \
  X(double, wcsHeight, setWcsHeight, 0.0)                              \
  X(double, scaleWidth, setScaleWidth, 1.0)                            \
  X(double, scaleHeight, setScaleHeight, 1.0)                          \
  X(bool, lockAspect, setLockAspect, true)

class QVODA_API OdDbOle2Frame : public OdDbEntity {
  ODRX_DECLARE_MEMBERS(OdDbOle2Frame);

public:
  // The type field is a plain int32_t rather than this enum, so the compiler does not stop setType
  // from taking a number that is not listed here.
  enum Type : int32_t { kUnknown = 0, kLink = 1, kEmbedded = 2, kStatic = 3 };

  ODDB_OLE2FRAME_FIELDS(ODDB_DECLARE_FIELD)

public:
  // Gives the same number as the type() getter of the field list, which is kEmbedded (2) on a new
  // frame.
  int getType() const { return m_type; }
  void getLocation(OdGePoint3d& point) const { point = m_location; }
  // Copy the text into buffer, cut to size - 1 characters; false for no
  // buffer.
  bool getUserType(wchar_t* buffer, int size) const;
  // With size 5 the name "Sheet1" arrives as "Shee", four characters and the terminator;
  // linkName() gives the text uncut.
  bool getLinkName(wchar_t* buffer, int size) const;
  bool getLinkPath(wchar_t* buffer, int size) const;
  // The frame's rectangle in device units.
  void position(RECT& rect) const;
  // The rectangle is taken in device units, so a size in drawing units must be converted before
  // the call.
  void setPosition(const RECT& rect);

  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;
};
