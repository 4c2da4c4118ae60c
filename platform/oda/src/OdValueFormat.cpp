// The text of a value under a format string, and date patterns.
#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <string>

#include "ValueText.h"
#include "oda/DbDatabase.h"
#include "oda/UnitsFormatter.h"
#include "oda/Value.h"

namespace qvvalue {

// Text of nothing but blanks gives an empty string, which the number readers rely on to refuse it.
std::wstring trimmedText(const std::wstring& text) {
  size_t first = text.find_first_not_of(L" \t\r\n");
  if (first == std::wstring::npos)
    return L"";
  size_t last = text.find_last_not_of(L" \t\r\n");
  return text.substr(first, last - first + 1);
}

namespace {

// The fallback replaces a setting that is absent, not finite or outside the limits, so callers get
// a number within them. Fractions are cut off.
int hostSetting(const wchar_t* name, int fallback, int minimum, int maximum) {
  double value = 0;
  if (!oddbHostApplicationServices()->getSysVar(name, value) || !std::isfinite(value))
    return fallback;
  int whole = static_cast<int>(value);
  return whole < minimum || whole > maximum ? fallback : whole;
}

// The bracketed argument at pos ("[...]"), with "\," kept apart from the
// comma that splits it; pos moves past it.
bool bracketed(const std::wstring& format, size_t& pos, std::wstring& first, std::wstring& second, bool& hasComma) {
  // Without an opening bracket nothing is touched, pos included.
  if (pos >= format.size() || format[pos] != L'[')
    return false;
  first.clear();
  second.clear();
  hasComma = false;
  for (size_t i = pos + 1; i < format.size(); ++i) {
    wchar_t c = format[i];
    // A backslash escapes just a comma or a closing bracket and is otherwise ordinary text:
    // "[a\,b,c]" gives "a,b" and "c".
    if (c == L'\\' && i + 1 < format.size() && (format[i + 1] == L',' || format[i + 1] == L']')) {
      (hasComma ? second : first) += format[++i];
      continue;
    }
    if (c == L']') {
      pos = i + 1;
      return true;
    }
    // The first bare comma splits; later ones belong to the second part, so "[a,b,c]" gives "a"
    // and "b,c".
    if (c == L',' && !hasComma) {
      hasComma = true;
      continue;
    }
    (hasComma ? second : first) += c;
  }
  // The closing bracket is absent: pos has not moved, but first and second may hold partial text,
  // so callers must go by the return value.
  return false;
}

}  // namespace

int currentLinearUnits() {
  return hostSetting(L"LUNITS", 2, 1, 5);
}
int currentLinearPrecision() {
  return hostSetting(L"LUPREC", 4, 0, 8);
}
int currentAngularUnits() {
  return hostSetting(L"AUNITS", 0, 0, 4);
}
int currentAngularPrecision() {
  return hostSetting(L"AUPREC", 0, 0, 8);
}

// Reads codes of two letters after "%", each with optional digits and an optional bracketed
// argument: "%lu2%pr3%ps[L=, mm]" sets linear units 2, precision 3, prefix "L=" and suffix " mm".
// Unfamiliar codes are passed over along with their digits and argument, and a repeated code
// overrides the earlier one.
NumberFormat readNumberFormat(const std::wstring& format) {
  NumberFormat result;
  size_t pos = 0;
  while ((pos = format.find(L'%', pos)) != std::wstring::npos) {
    if (pos + 2 >= format.size())
      break;
    std::wstring code = format.substr(pos + 1, 2);
    pos += 3;
    size_t digitsStart = pos;
    // Nine digits always fit an int, so std::stoi cannot throw for overflow.
    while (pos < format.size() && iswdigit(static_cast<wint_t>(format[pos])) && pos - digitsStart < 9)
      ++pos;
    // -1 stands for no digits. As units or precision it makes the text functions use the host's
    // setting; codes that need a number ignore it.
    int number = pos > digitsStart ? std::stoi(format.substr(digitsStart, pos - digitsStart)) : -1;
    std::wstring first, second;
    bool hasComma = false;
    bool hasArgument = bracketed(format, pos, first, second, hasComma);
    // Separators are given as character codes: "%ds44" makes the decimal separator a comma. "%th"
    // without a positive number turns grouping off.
    if (code == L"lu")
      result.linearUnits = number;
    else if (code == L"pr")
      result.precision = number;
    else if (code == L"au")
      result.angularUnits = number;
    else if (code == L"zs")
      result.zeroSuppression = std::max(number, 0);
    else if (code == L"th")
      result.thousands = number > 0 ? static_cast<wchar_t>(number) : 0;
    else if (code == L"ds" && number > 0)
      result.decimal = static_cast<wchar_t>(number);
    else if (code == L"ls" && number > 0)
      result.listSeparator = static_cast<wchar_t>(number);
    else if (code == L"pt" && number >= 0)
      result.coordinates = number;
    else if (code == L"ct" && number == 8 && hasArgument) {
      double factor = std::wcstod(first.c_str(), nullptr);
      // Unreadable text converts to 0 and is dropped here, because a factor of 0 means that no
      // scaling is done.
      if (std::isfinite(factor) && factor != 0)
        result.factor = factor;
    } else if (code == L"ps" && hasArgument) {
      result.prefix = first;
      result.suffix = second;
    }
  }
  return result;
}

}  // namespace qvvalue

namespace {

using qvvalue::NumberFormat;

const wchar_t* const kMonths[] = {L"January", L"February", L"March",     L"April",   L"May",      L"June",
                                  L"July",    L"August",   L"September", L"October", L"November", L"December"};
// In the order of OdTimeStamp::dayOfWeek, where 0 is Sunday.
const wchar_t* const kWeekdays[] = {L"Sunday",   L"Monday", L"Tuesday", L"Wednesday",
                                    L"Thursday", L"Friday", L"Saturday"};

// Adds zeros on the left but does not shorten: 5 at width 2 is "05", and 2024 at width 2 stays
// "2024".
std::wstring padded(int value, int width) {
  std::wstring text = std::to_wstring(value);
  while (static_cast<int>(text.size()) < width)
    text.insert(text.begin(), L'0');
  return text;
}

// Midnight and noon both show as 12, and 13 as 1.
int hour12(int hour) {
  int h = hour % 12;
  return h == 0 ? 12 : h;
}

// A picture such as "dddd, MMMM dd, yyyy" or "h:mm tt".
std::wstring pictureText(const OdTimeStamp& date, const std::wstring& picture) {
  std::wstring out;
  size_t i = 0;
  while (i < picture.size()) {
    wchar_t c = picture[i];
    // The length of a run of one letter chooses the form: for 5 March, "M" gives 3, "MM" 03, "MMM"
    // Mar and "MMMM" March.
    size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c)
      ++run;
    // A date can hold an unchecked month, so the index into the month names is kept within the
    // table. The numeric forms show the month as stored.
    int month = std::clamp(date.month(), 1, 12);
    switch (c) {
      case L'd':
        if (run == 1) out += std::to_wstring(date.day());
        else if (run == 2) out += padded(date.day(), 2);
        else if (run == 3) out += std::wstring(kWeekdays[date.dayOfWeek()]).substr(0, 3);
        else out += kWeekdays[date.dayOfWeek()];
        break;
      case L'M':
        if (run == 1) out += std::to_wstring(date.month());
        else if (run == 2) out += padded(date.month(), 2);
        else if (run == 3) out += std::wstring(kMonths[month - 1]).substr(0, 3);
        else out += kMonths[month - 1];
        break;
      case L'y':
        // For 2005, "y" gives 5, "yy" 05, and three or more letters 2005.
        out += run >= 3 ? padded(date.year(), 4) : run == 2 ? padded(date.year() % 100, 2) : std::to_wstring(date.year() % 100);
        break;
      case L'h':
        out += run == 1 ? std::to_wstring(hour12(date.hour())) : padded(hour12(date.hour()), 2);
        break;
      case L'H':
        out += run == 1 ? std::to_wstring(date.hour()) : padded(date.hour(), 2);
        break;
      case L'm':
        out += run == 1 ? std::to_wstring(date.minute()) : padded(date.minute(), 2);
        break;
      case L's':
        out += run == 1 ? std::to_wstring(date.second()) : padded(date.second(), 2);
        break;
      case L't':
        out += run == 1 ? (date.hour() < 12 ? L"A" : L"P") : (date.hour() < 12 ? L"AM" : L"PM");
        break;
      default:
        // Other characters are copied as they are. There is no escape, so the letters handled
        // above cannot appear as plain text.
        out.append(run, c);
        break;
    }
    i += run;
  }
  return out;
}

// C-style fields: "%Y-%m-%d", "%#x"; "#" drops leading zeros.
std::wstring cStyleText(const OdTimeStamp& date, const std::wstring& pattern) {
  std::wstring out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    // A "%" at the very end has no code and is copied.
    if (pattern[i] != L'%' || i + 1 >= pattern.size()) {
      out += pattern[i];
      continue;
    }
    bool unpadded = pattern[i + 1] == L'#';
    if (unpadded && i + 2 >= pattern.size()) {
      out += pattern.substr(i);
      break;
    }
    wchar_t code = pattern[i + (unpadded ? 2 : 1)];
    // Leaves i on the code letter; the loop's own step then moves past it.
    i += unpadded ? 2 : 1;
    // The 5th is "05" under "%d" and "5" under "%#d".
    auto two = [&](int value) { return unpadded ? std::to_wstring(value) : padded(value, 2); };
    int month = std::clamp(date.month(), 1, 12);
    switch (code) {
      // The combined forms are fixed pictures and do not follow the locale; they reuse
      // pictureText.
      case L'x': out += pictureText(date, unpadded ? L"dddd, MMMM d, yyyy" : L"M/d/yyyy"); break;
      case L'X': out += pictureText(date, L"h:mm:ss tt"); break;
      case L'c': out += pictureText(date, unpadded ? L"dddd, MMMM d, yyyy h:mm:ss tt" : L"M/d/yyyy h:mm:ss tt"); break;
      case L'Y': out += padded(date.year(), 4); break;
      case L'y': out += two(date.year() % 100); break;
      case L'm': out += two(date.month()); break;
      case L'd': out += two(date.day()); break;
      case L'B': out += kMonths[month - 1]; break;
      case L'b': out += std::wstring(kMonths[month - 1]).substr(0, 3); break;
      case L'A': out += kWeekdays[date.dayOfWeek()]; break;
      case L'a': out += std::wstring(kWeekdays[date.dayOfWeek()]).substr(0, 3); break;
      case L'H': out += two(date.hour()); break;
      case L'I': out += two(hour12(date.hour())); break;
      case L'M': out += two(date.minute()); break;
      case L'S': out += two(date.second()); break;
      case L'p': out += date.hour() < 12 ? L"AM" : L"PM"; break;
      case L'%': out += L'%'; break;
      // An unfamiliar code stays visible with its percent sign, though a "#" between them is lost.
      default: out += L'%'; out += code; break;
    }
  }
  return out;
}

// Separators between the thousands of the whole part of a decimal text.
std::wstring grouped(const std::wstring& text, wchar_t separator) {
  if (!separator)
    return text;
  size_t start = !text.empty() && (text[0] == L'-' || text[0] == L'+') ? 1 : 0;
  size_t end = start;
  // Stops at the first character that is no digit, so decimals and exponents are not grouped.
  while (end < text.size() && iswdigit(static_cast<wint_t>(text[end])))
    ++end;
  std::wstring out = text.substr(0, start);
  for (size_t i = start; i < end; ++i) {
    out += text[i];
    // A separator goes in where a multiple of three digits is still to come: "-1234567.89" becomes
    // "-1,234,567.89".
    size_t left = end - i - 1;
    if (left > 0 && left % 3 == 0)
      out += separator;
  }
  return out + text.substr(end);
}

std::wstring withDecimalSeparator(std::wstring text, wchar_t separator) {
  if (separator != L'.')
    std::replace(text.begin(), text.end(), L'.', separator);
  return text;
}

// The shortest plain text that reads back as the same number.
std::wstring plainNumber(double value) {
  // 0.1 reads back from 15 digits, while 1/3 needs 16. 17 digits are enough for a double, so that
  // pass is taken without a test, which also ends the loop for NaN, never equal to itself.
  for (int digits = 15; digits <= 17; ++digits) {
    wchar_t text[64];
    swprintf(text, 64, L"%.*g", digits, value);
    if (digits == 17 || std::wcstod(text, nullptr) == value)
      return text;
  }
  return L"";
}

std::wstring linearText(double value, const NumberFormat& format) {
  int units = format.linearUnits >= 1 && format.linearUnits <= 5 ? format.linearUnits : qvvalue::currentLinearUnits();
  int precision = format.precision >= 0 ? format.precision : qvvalue::currentLinearPrecision();
  std::wstring text = OdUnitsFormatter::formatLinear(value, units, precision, format.zeroSuppression).str();
  // The decimal point is replaced before grouping. With "." for thousands and "," for decimals,
  // 1234.5 becomes "1234,5" and then "1.234,5"; the other order would turn the new dots into
  // commas too. Other units keep the formatter's text.
  if (units == OdUnitsFormatter::kDecimal || units == OdUnitsFormatter::kScientific)
    text = grouped(withDecimalSeparator(text, format.decimal), format.thousands);
  return text;
}

// Angles take their own units and default precision and ignore the factor. Other numbers are
// multiplied by it first: 2 with factor 25.4 is shown as 50.8, which parse divides back.
std::wstring numberText(double value, OdValue::UnitType unit, const NumberFormat& format) {
  if (unit == OdValue::kAngle) {
    int units = format.angularUnits >= 0 && format.angularUnits <= 4 ? format.angularUnits : qvvalue::currentAngularUnits();
    int precision = format.precision >= 0 ? format.precision : qvvalue::currentAngularPrecision();
    return OdUnitsFormatter::formatAngle(value, units, precision, format.zeroSuppression).str();
  }
  return linearText(format.factor != 0 ? value * format.factor : value, format);
}

std::wstring pointText(const OdGePoint3d& point, const NumberFormat& format) {
  std::wstring out = L"(";
  const double coordinates[3] = {point.x, point.y, point.z};
  bool first = true;
  for (int i = 0; i < 3; ++i) {
    // coordinates is a bit mask: 1 for x, 2 for y and 4 for z, so 3 leaves out z.
    if (!(format.coordinates & (1 << i)))
      continue;
    if (!first)
      out += format.listSeparator;
    out += linearText(coordinates[i], format);
    first = false;
  }
  return out + L")";
}

}  // namespace

// One "%" anywhere makes the whole pattern C-style; without it the pattern is read as a picture.
OdString odFormatDate(const OdTimeStamp& date, const OdString& pattern) {
  const std::wstring& text = pattern.str();
  return text.find(L'%') != std::wstring::npos ? cStyleText(date, text) : pictureText(date, text);
}

// The type decides which parts of the format count: text ignores it, dates take it as a pattern,
// and points use neither prefix, suffix nor factor. kForEditing gives numbers and points in plain
// form, without rounding to a display precision.
OdString OdValue::format(const OdString& formatString, FormatOption option) const {
  NumberFormat format = qvvalue::readNumberFormat(formatString.str());
  switch (m_type) {
    case kLong:
      if (option & kForEditing)
        return std::to_wstring(m_long);
      // A scaled whole number may have a fraction, so it is formatted like a double; unscaled, it
      // keeps its digits and just gets grouping.
      if (format.factor != 0)
        return format.prefix + numberText(m_long, m_unit, format) + format.suffix;
      return format.prefix + grouped(std::to_wstring(m_long), format.thousands) + format.suffix;
    case kDouble:
      // Angles are held in radians but edited in degrees, so pi / 2 shows as 90.
      if (option & kForEditing)
        return m_unit == kAngle ? plainNumber(m_double * 180.0 / M_PI) : plainNumber(m_double);
      return format.prefix + numberText(m_double, m_unit, format) + format.suffix;
    case kString:
      return m_text;
    case kDate:
      // Without a pattern, or for editing, the date and time come out in the form "3/5/2024
      // 2:30:00 PM".
      return odFormatDate(m_date, formatString.isEmpty() || (option & kForEditing) ? OdString(L"%c") : formatString);
    case k3dPoint:
      if (option & kForEditing)
        return plainNumber(m_point.x) + L"," + plainNumber(m_point.y) + L"," + plainNumber(m_point.z);
      return pointText(m_point, format);
    case kObjectId: {
      wchar_t handle[32];
      m_id.getHandle().getIntoAsciiBuffer(handle, 32);
      return handle;
    }
    default:
      return OdString();
  }
}

OdString oddbGetOdValueExpression(const OdValue& value) {
  return value.format(OdString(), OdValue::kForEditing);
}
