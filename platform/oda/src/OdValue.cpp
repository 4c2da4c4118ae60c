// Values: setting, reading, converting, parsing and filing. Their text is
// in OdValueFormat.cpp.
#include <cmath>
#include <cerrno>
#include <climits>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "ValueText.h"
#include "oda/DbFiler.h"
#include "oda/OdError.h"
#include "oda/UnitsFormatter.h"
#include "oda/Value.h"

// The constructors go through set, which keeps the type tag and the member that holds the data in
// step.
OdValue::OdValue(int32_t value) {
  set(value);
}
OdValue::OdValue(double value, UnitType unitType) {
  set(value, unitType);
}
OdValue::OdValue(const OdString& value) {
  set(value);
}
OdValue::OdValue(const wchar_t* value) {
  set(OdString(value));
}
OdValue::OdValue(const OdTimeStamp& value) {
  set(value);
}
OdValue::OdValue(const OdGePoint3d& value) {
  set(value);
}
OdValue::OdValue(const OdDbObjectId& value) {
  set(value);
}

// An empty string counts as empty too, although its type is still kString.
bool OdValue::isEmpty() const {
  return m_type == kUnknown || (m_type == kString && m_text.isEmpty());
}

void OdValue::reset() {
  *this = OdValue();
}

void OdValue::set(int32_t value) {
  // Taken before reset clears it: setting a whole number keeps the unit, unlike setting text, a
  // date, a point or an id.
  UnitType unit = m_unit;
  reset();
  m_type = kLong;
  m_unit = unit;
  m_long = value;
}

// Keeps the present unit as well; it is passed by value and so outlives the reset in the other
// overload.
void OdValue::set(double value) {
  set(value, m_unit);
}

void OdValue::set(double value, UnitType unitType) {
  reset();
  m_type = kDouble;
  m_unit = unitType;
  m_double = value;
}

void OdValue::set(const OdString& value) {
  reset();
  m_type = kString;
  m_text = value;
}

void OdValue::set(const OdTimeStamp& value) {
  reset();
  m_type = kDate;
  m_date = value;
}

void OdValue::set(const OdGePoint3d& value) {
  reset();
  m_type = k3dPoint;
  m_point = value;
}

void OdValue::set(const OdDbObjectId& value) {
  reset();
  m_type = kObjectId;
  m_id = value;
}

// Refuses a double instead of cutting it down; convertTo does that. The get methods leave the
// argument untouched when they return false.
bool OdValue::get(int32_t& value) const {
  if (m_type != kLong)
    return false;
  value = m_long;
  return true;
}

bool OdValue::get(double& value) const {
  return getNumber(value);
}

// Accepts both number types, so callers can read a long as a double.
bool OdValue::getNumber(double& value) const {
  if (m_type == kLong)
    value = m_long;
  else if (m_type == kDouble)
    value = m_double;
  else
    return false;
  return true;
}

bool OdValue::get(OdString& value) const {
  if (m_type != kString)
    return false;
  value = m_text;
  return true;
}

bool OdValue::get(OdTimeStamp& value) const {
  if (m_type != kDate)
    return false;
  value = m_date;
  return true;
}

bool OdValue::get(OdGePoint3d& value) const {
  if (m_type != k3dPoint)
    return false;
  value = m_point;
  return true;
}

bool OdValue::get(OdDbObjectId& value) const {
  if (m_type != kObjectId)
    return false;
  value = m_id;
  return true;
}

// There is no conversion or tolerance: long 1 and double 1.0 differ, as do equal numbers with
// different units. Two unknown values with the same unit are equal.
bool OdValue::operator==(const OdValue& other) const {
  if (m_type != other.m_type || m_unit != other.m_unit)
    return false;
  switch (m_type) {
    case kLong: return m_long == other.m_long;
    case kDouble: return m_double == other.m_double;
    case kString: return m_text == other.m_text;
    case kDate: return m_date == other.m_date;
    case k3dPoint: return m_point == other.m_point;
    case kObjectId: return m_id == other.m_id;
    default: return true;
  }
}

namespace qvvalue {

bool readLong(const std::wstring& text, int32_t& value) {
  std::wstring s = trimmedText(text);
  if (s.empty() || s.size() > 32)
    return false;
  wchar_t* end = nullptr;
  // wcstoll sets errno on overflow but does not clear it on success, so an old ERANGE would make a
  // good number fail.
  errno = 0;
  long long read = std::wcstoll(s.c_str(), &end, 10);
  // The number must use up the whole text: "12.5" and "12abc" stop early and fail, as does
  // 3000000000, which is beyond 32 bits.
  if (!end || *end != L'\0' || errno == ERANGE || read < INT32_MIN || read > INT32_MAX)
    return false;
  value = static_cast<int32_t>(read);
  return true;
}

// Takes two or three coordinates, with or without a pair of parentheses; "(1,2)" has z 0. The
// point is written once all parts have been read, so a failure leaves it alone.
bool readPoint(const std::wstring& text, int linearUnits, OdGePoint3d& point) {
  std::vector<std::wstring> parts;
  size_t start = 0;
  std::wstring s = trimmedText(text);
  if (s.size() >= 2 && s.front() == L'(' && s.back() == L')')
    s = s.substr(1, s.size() - 2);
  for (;;) {
    size_t comma = s.find(L',', start);
    parts.push_back(s.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
    if (comma == std::wstring::npos)
      break;
    start = comma + 1;
  }
  if (parts.size() < 2 || parts.size() > 3)
    return false;
  double xyz[3] = {0, 0, 0};
  for (size_t i = 0; i < parts.size(); ++i)
    if (!OdUnitsFormatter::unformatLinear(parts[i], linearUnits, xyz[i]))
      return false;
  point.set(xyz[0], xyz[1], xyz[2]);
  return true;
}

// "Y/M/D", "Y-M-D" or "M/D/Y", each optionally followed by "h:m[:s]";
// or "h:m[:s]" alone, which dates it today.
bool readDate(const std::wstring& text, OdTimeStamp& date) {
  // The text is first split into numbers and the characters between them: "2024-03-05 14:30" gives
  // 2024, 3, 5, 14, 30 and "-", "-", " ", ":". The rules after the loop then work on these two
  // lists.
  std::wstring s = trimmedText(text);
  std::vector<long> numbers;
  std::vector<wchar_t> separators;
  size_t i = 0;
  while (i < s.size()) {
    if (!iswdigit(static_cast<wint_t>(s[i])))
      return false;
    size_t start = i;
    // At most six digits are taken, and a seventh makes the text fail, so the numbers fit an int.
    while (i < s.size() && iswdigit(static_cast<wint_t>(s[i])) && i - start < 6)
      ++i;
    if (i < s.size() && iswdigit(static_cast<wint_t>(s[i])))
      return false;
    numbers.push_back(std::wcstol(s.substr(start, i - start).c_str(), nullptr, 10));
    if (i == s.size())
      break;
    wchar_t separator = s[i++];
    // Several spaces count as one separator.
    while (separator == L' ' && i < s.size() && s[i] == L' ')
      ++i;
    separators.push_back(separator);
  }
  // Today's date serves a text with a time alone, and midnight a text with a date alone.
  OdTimeStamp made(OdTimeStamp::kInitLocalTime);
  made.setTime(0, 0, 0, 0);
  size_t timeAt = 0;
  if (numbers.size() >= 3 && separators.size() >= 2 && separators[0] == separators[1] &&
      (separators[0] == L'/' || separators[0] == L'-')) {
    // A first number above 31 can be neither month nor day, so it is the year; otherwise the month
    // comes first, and "3/5/2024" is 5 March.
    if (numbers[0] > 31)
      made.setDate(static_cast<int>(numbers[1]), static_cast<int>(numbers[2]), static_cast<int>(numbers[0]));
    else
      made.setDate(static_cast<int>(numbers[0]), static_cast<int>(numbers[1]), static_cast<int>(numbers[2]));
    timeAt = 3;
    if (numbers.size() > 3 && separators[2] != L' ')
      return false;
  }
  size_t timeParts = numbers.size() - timeAt;
  // A lone number is no time, so "2024-03-05 14" fails.
  if (timeParts == 1 || timeParts > 3)
    return false;
  if (timeParts >= 2) {
    for (size_t k = timeAt; k + 1 < numbers.size(); ++k)
      if (separators[k] != L':')
        return false;
    made.setTime(static_cast<int>(numbers[timeAt]), static_cast<int>(numbers[timeAt + 1]),
                 timeParts == 3 ? static_cast<int>(numbers[timeAt + 2]) : 0, 0);
  }
  // The setters accept whatever they get, so 2/30/2024 or 25:00 is caught here, before date is
  // changed.
  if (!made.isValid())
    return false;
  date = made;
  return true;
}

}  // namespace qvvalue

// The result is built in a separate value and copied over at the end, so a failed conversion
// leaves this value as it was. kGeneral accepts the present type and ignores the unit.
bool OdValue::convertTo(DataType type, UnitType unitType) {
  if (type == kGeneral)
    return true;
  OdValue converted;
  double number = 0;
  switch (type) {
    case kLong:
      if (getNumber(number)) {
        // Checked before the cast, which is undefined for numbers outside the range. The cast
        // drops the fraction: 2.9 becomes 2.
        if (!std::isfinite(number) || number < INT32_MIN || number > INT32_MAX)
          return false;
        converted.set(static_cast<int32_t>(number));
      } else {
        // Text is stricter than a number here: "2.9" is refused.
        int32_t read = 0;
        if (m_type != kString || !qvvalue::readLong(m_text.str(), read))
          return false;
        converted.set(read);
      }
      break;
    case kDouble:
      if (getNumber(number)) {
        converted.set(number, unitType);
      } else if (m_type != kString || !converted.parse(m_text, kDouble, unitType, OdString(), kConvertTextToValue)) {
        return false;
      }
      break;
    case kString:
      converted.set(format());
      break;
    case kDate:
    case k3dPoint:
      if (m_type == type)
        converted = *this;
      else if (m_type != kString || !converted.parse(m_text, type, unitType, OdString(), kConvertTextToValue))
        return false;
      break;
    default:
      if (m_type != type)
        return false;
      converted = *this;
      break;
  }
  // Several set overloads drop the unit, and a copied value brings its own, so the requested unit
  // is put in last.
  converted.m_unit = unitType;
  *this = converted;
  return true;
}

// Returns whether the text was read as the requested type. On failure the value still changes: it
// holds the text as a string, and the result is true only if kString was asked for. Without
// kConvertTextToValue no reading is tried.
bool OdValue::parse(const OdString& text, DataType type, UnitType unitType, const OdString& formatString,
                    ParseOption option) {
  if (!(option & kConvertTextToValue)) {
    set(text);
    return type == kString;
  }
  qvvalue::NumberFormat format = qvvalue::readNumberFormat(formatString.str());
  switch (type) {
    case kLong: {
      int32_t read = 0;
      if (qvvalue::readLong(text.str(), read)) {
        set(read);
        // Setting a whole number keeps the old unit, so the new one is assigned afterwards.
        m_unit = unitType;
        return true;
      }
      break;
    }
    case kDouble: {
      double read = 0;
      bool ok = false;
      if (unitType == kAngle) {
        // Units outside the range the format may name are replaced by the host's current setting.
        int units = format.angularUnits >= 0 && format.angularUnits <= 4 ? format.angularUnits : qvvalue::currentAngularUnits();
        ok = OdUnitsFormatter::unformatAngle(text, units, read);
      } else {
        int units = format.linearUnits >= 1 && format.linearUnits <= 5 ? format.linearUnits : qvvalue::currentLinearUnits();
        // Text that the chosen units refuse gets a second try as a decimal.
        ok = OdUnitsFormatter::unformatLinear(text, units, read) ||
             OdUnitsFormatter::unformatLinear(text, OdUnitsFormatter::kDecimal, read);
        // Undoes the multiplication done when formatting: with factor 25.4, "50.8" is stored as 2.
        // Angles are not scaled in either direction.
        if (ok && format.factor != 0)
          read /= format.factor;
      }
      if (ok) {
        set(read, unitType);
        return true;
      }
      break;
    }
    case kDate: {
      OdTimeStamp date;
      if (qvvalue::readDate(text.str(), date)) {
        set(date);
        return true;
      }
      break;
    }
    case k3dPoint: {
      OdGePoint3d point;
      int units = format.linearUnits >= 1 && format.linearUnits <= 5 ? format.linearUnits : qvvalue::currentLinearUnits();
      if (qvvalue::readPoint(text.str(), units, point)) {
        set(point);
        return true;
      }
      break;
    }
    default:
      break;
  }
  set(text);
  return type == kString;
}

// Writes the type, the unit and then the one member the type selects; an unknown value has nothing
// after the unit. dwgInFields reads in this same order, so the two must change together.
void OdValue::dwgOutFields(OdDbDwgFiler* filer) const {
  filer->wrInt32(m_type);
  filer->wrInt32(m_unit);
  switch (m_type) {
    case kLong: filer->wrInt32(m_long); break;
    case kDouble: filer->wrDouble(m_double); break;
    case kString: filer->wrString(m_text); break;
    case kDate: filer->wrInt64(m_date.packedValue()); break;
    case k3dPoint: filer->wrPoint3d(m_point); break;
    case kObjectId: filer->wrSoftPointerId(m_id); break;
    default: break;
  }
}

void OdValue::dwgInFields(OdDbDwgFiler* filer) {
  reset();
  auto type = static_cast<DataType>(filer->rdInt32());
  auto unit = static_cast<UnitType>(filer->rdInt32());
  switch (type) {
    case kLong: set(filer->rdInt32()); break;
    case kDouble: set(filer->rdDouble()); break;
    case kString: set(filer->rdString()); break;
    case kDate: {
      OdTimeStamp date;
      date.setPackedValue(filer->rdInt64());
      set(date);
      break;
    }
    case k3dPoint: set(filer->rdPoint3d()); break;
    case kObjectId: set(filer->rdSoftPointerId()); break;
    case kUnknown: break;
    // The type decides what follows in the file, so with an unfamiliar one there is no telling how
    // much to read. The value has been reset by then.
    default: throw OdError(eFileError);
  }
  // Must follow the switch, since the set calls for most types clear the unit.
  m_unit = unit;
}
