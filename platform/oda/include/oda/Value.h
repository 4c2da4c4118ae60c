// A typed value of a table cell or a field: a whole number, a real (with
// the kind of quantity it measures), a text, a date, a point or an object,
// and its text under a format string.
//
// Format strings are runs of percent codes; each takes the number after it,
// or a bracketed argument:
//   %luN  linear units 1-5 (OdUnitsFormatter), 6 the drawing's LUNITS
//   %prN  precision (default: LUPREC, AUPREC for angles)
//   %auN  angular units 0-4, 5 the drawing's AUNITS (for angle values)
//   %zsN  zero suppression bits as DIMZIN has them (default 0)
//   %thN  thousands separator, a character code (0 or absent: none)
//   %dsN  decimal separator, a character code (default ".")
//   %ct8[f]  the value is multiplied by f before it is shown
//   %ps[prefix,suffix]  text around the number (a comma inside is "\,")
//   %ptN  which coordinates of a point are shown: 1 x, 2 y, 4 z (default 7)
//   %lsN  separator between coordinates, a character code (default ",")
// A date's format is a date pattern instead: one of the C-style forms
// ("%x" short date, "%#x" long date, "%X" time, "%c" and "%#c" both, or
// fields such as "%Y-%m-%d", "#" dropping leading zeros) or a picture of
// d, dd, ddd, dddd, M, MM, MMM, MMMM, yy, yyyy, h, hh, H, HH, m, mm, s, ss
// and tt (AM/PM); other characters stand for themselves.
#pragma once
#include <cstdint>

#include "oda/DbObjectId.h"
#include "oda/GePoint3d.h"
#include "oda/OdString.h"
#include "oda/TimeStamp.h"

class OdDbDwgFiler;

class QVODA_API OdValue {
public:
  enum DataType : int32_t {
    kUnknown = 0, kLong = 1, kDouble = 2, kString = 4, kDate = 8, kPoint = 16, k3dPoint = 32, kObjectId = 64,
    kBuffer = 128, kResbuf = 256, kGeneral = 512, kColor = 1024
  };
  enum UnitType : int32_t {
    kUnitless = 0, kDistance = 1, kAngle = 2, kArea = 4, kVolume = 8, kCurrency = 16, kPercentage = 32
  };
  enum ParseOption : int32_t {
    kParseOptionNone = 0, kSetDefaultFormat = 1, kPreserveMtextFormat = 2, kConvertTextToValue = 4,
    kChangeDataType = 8, kParseTextForFieldCode = 16
  };
  enum FormatOption : int32_t {
    kFormatOptionNone = 0, kForEditing = 1, kForExpression = 2, kUseMaximumPrecision = 4, kIgnoreMtextFormat = 8
  };

  OdValue() = default;
  explicit OdValue(int32_t value);
  explicit OdValue(double value, UnitType unitType = kUnitless);
  explicit OdValue(const OdString& value);
  explicit OdValue(const wchar_t* value);
  explicit OdValue(const OdTimeStamp& value);
  explicit OdValue(const OdGePoint3d& value);
  explicit OdValue(const OdDbObjectId& value);

  DataType dataType() const { return m_type; }
  UnitType unitType() const { return m_unit; }
  void setUnitType(UnitType unitType) { m_unit = unitType; }
  bool isValid() const { return m_type != kUnknown; }
  // No value, or an empty text.
  bool isEmpty() const;
  void reset();

  void set(int32_t value);
  void set(double value);
  void set(double value, UnitType unitType);
  void set(const OdString& value);
  void set(const OdTimeStamp& value);
  void set(const OdGePoint3d& value);
  void set(const OdDbObjectId& value);
  // False (argument untouched) when the value is of another type; a long
  // reads as a double too.
  bool get(int32_t& value) const;
  bool get(double& value) const;
  bool get(OdString& value) const;
  bool get(OdTimeStamp& value) const;
  bool get(OdGePoint3d& value) const;
  bool get(OdDbObjectId& value) const;
  // The number a long or double holds.
  bool getNumber(double& value) const;

  // The value's text under the format string (see the top of this file);
  // an empty format shows numbers in the drawing's units and precision,
  // dates as "%c" does. kForEditing writes numbers plainly, as far as
  // their precision goes.
  OdString format(const OdString& formatString = OdString(), FormatOption option = kFormatOptionNone) const;

  // The same value as another type: numbers to each other and to text,
  // text to whatever it reads as, dates and points to text. False (and the
  // value unchanged) when it does not convert. kGeneral keeps the value.
  bool convertTo(DataType type, UnitType unitType);

  // With kConvertTextToValue, the text is read as a value of the type (in
  // the units the format names); text that does not read, and every text
  // without the option, becomes a text value. True when the text was read
  // as the type.
  bool parse(const OdString& text, DataType type, UnitType unitType, const OdString& formatString,
             ParseOption option);

  bool operator==(const OdValue& other) const;
  bool operator!=(const OdValue& other) const { return !(*this == other); }

  void dwgOutFields(OdDbDwgFiler* filer) const;
  void dwgInFields(OdDbDwgFiler* filer);

private:
  DataType m_type = kUnknown;
  UnitType m_unit = kUnitless;
  int32_t m_long = 0;
  double m_double = 0;
  OdString m_text;
  OdTimeStamp m_date;
  OdGePoint3d m_point;
  OdDbObjectId m_id;
};

// The value as a user edits it: numbers plainly, at full precision.
QVODA_API OdString oddbGetOdValueExpression(const OdValue& value);

// A date pattern applied to a time stamp (see the top of this file).
QVODA_API OdString odFormatDate(const OdTimeStamp& date, const OdString& pattern);

inline void odWriteField(OdDbDwgFiler* f, const OdValue& v) { v.dwgOutFields(f); }
inline void odReadField(OdDbDwgFiler* f, OdValue& v) { v.dwgInFields(f); }
