/*
 * Turns lengths and angles into text in the chosen units, and reads such text back into numbers.
 * When writing, a value is rounded once to a whole count of its smallest unit, or printed with a
 * fixed number of decimals, and then split and joined, with zero suppression as the last touch in
 * the decimal forms. When reading, the text is trimmed and tried as a plain number or in the
 * notation of the units, with a small scanner that can step back when a form does not fit. The
 * caller's result is written only after a whole text has been accepted.
 */
#include "oda/UnitsFormatter.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <numeric>
#include <string>

namespace {

// ---- writing ----

std::wstring printed(const wchar_t* format, int precision, double value) {
  // The longest finite double has 309 digits before the point. With a sign, the point and the 16
  // decimals that the public methods allow, the text still fits in 400 characters, so a higher
  // precision limit needs a larger buffer.
  wchar_t out[400];
  swprintf(out, 400, format, precision, value);
  return out;
}

// Also true for a text without digits. It is asked of the printed text and not of the value,
// because a small value can round to zeros.
bool allZeroDigits(const std::wstring& text) {
  return std::none_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'1' && c <= L'9'; });
}

// Drops trailing zeros of the mantissa (and a bare point), keeping an
// exponent.
std::wstring trimTrailingZeros(std::wstring text) {
  // The exponent is set aside first, since its own zeros count: "1.500E+10" becomes "1.5E+10", not
  // "1.5E+1".
  size_t exponent = text.find_first_of(L"Ee");
  std::wstring tail = exponent == std::wstring::npos ? L"" : text.substr(exponent);
  std::wstring mantissa = text.substr(0, exponent);
  // Without a point the zeros are part of the number, so "100" stays as it is.
  if (mantissa.find(L'.') != std::wstring::npos) {
    while (!mantissa.empty() && mantissa.back() == L'0')
      mantissa.pop_back();
    if (!mantissa.empty() && mantissa.back() == L'.')
      mantissa.pop_back();
  }
  return mantissa + tail;
}

// The order matters: trailing zeros go first, then the sign of a value that was rounded to zero,
// then the leading zero. So -0.0004 at three places prints as "-0.000" and ends as "0.000", or as
// "0" when trailing zeros are dropped too.
std::wstring suppressZeros(std::wstring text, int dimzin) {
  if (dimzin & OdUnitsFormatter::kNoTrailingZeros)
    text = trimTrailingZeros(text);
  if (allZeroDigits(text) && !text.empty() && text[0] == L'-')
    text.erase(0, 1);
  if (dimzin & OdUnitsFormatter::kNoLeadingZero) {
    // The zero to drop stands behind a minus sign if there is one: "-0.5" becomes "-.5". A lone
    // "0" has no point and is kept.
    size_t start = !text.empty() && text[0] == L'-' ? 1 : 0;
    if (text.compare(start, 2, L"0.") == 0)
      text.erase(start, 1);
  }
  // Suppression must not leave an empty text or a bare sign, so either becomes "0".
  return text.empty() || text == L"-" ? L"0" : text;
}

std::wstring decimalText(double value, int precision, int dimzin) {
  return suppressZeros(printed(L"%.*f", precision, value), dimzin);
}

// A non-negative value as a whole part and a reduced fraction of a power
// of two.
struct Fraction {
  long long whole = 0, numerator = 0, denominator = 1;
};

// Splits a count of 1/denominator units. For 104 sixteenths the whole is 6 and the rest 8/16,
// which the common divisor 8 reduces to 1/2. A zero rest keeps the full denominator, which
// fractionText then ignores.
Fraction fractionOf(long long units, long long denominator) {
  Fraction f;
  f.whole = units / denominator;
  f.numerator = units % denominator;
  f.denominator = denominator;
  if (f.numerator) {
    long long g = std::gcd(f.numerator, f.denominator);
    f.numerator /= g;
    f.denominator /= g;
  }
  return f;
}

std::wstring fractionText(const Fraction& f) {
  std::wstring text;
  // A zero whole part is written only when there is no fraction either: "1/2" and not "0 1/2", but
  // "0" for zero.
  if (f.whole || !f.numerator)
    text = std::to_wstring(f.whole);
  if (f.numerator) {
    if (!text.empty())
      text += L' ';
    text += std::to_wstring(f.numerator) + L'/' + std::to_wstring(f.denominator);
  }
  return text;
}

// Precision counts halvings: 0 gives whole units, 4 gives sixteenths, and anything above 8 stays
// at 256ths.
long long fractionDenominator(int precision) {
  return 1LL << std::clamp(precision, 0, 8);
}

// Feet and inches joined as the zero-suppression code wants them.
std::wstring feetAndInches(bool negative, long long feet, const std::wstring& inches, bool zeroInches, int dimzin) {
  // Code 0 hides zero feet and zero inches, 1 shows both, 2 shows zero feet but hides zero inches,
  // and 3 does the reverse. Six inches is thus 6" under codes 0 and 3, and 0'-6" under codes 1 and
  // 2.
  int code = dimzin & OdUnitsFormatter::kFeetInchesMask;
  bool showFeet = feet != 0 || code == 1 || code == 2;
  bool showInches = !zeroInches || code == 1 || code == 3;
  // With both parts zero and hidden the text would be empty, so the inches are shown after all.
  if (!showFeet && !showInches)
    showInches = true;
  // The sign depends on the rounded parts, so a small negative length that rounds to zero gets no
  // minus.
  std::wstring text = negative && (feet || !zeroInches) ? L"-" : L"";
  if (showFeet)
    text += std::to_wstring(feet) + L"'";
  if (showFeet && showInches)
    text += L'-';
  if (showInches)
    text += inches + L"\"";
  return text;
}

// Rounds the whole length to fraction units before taking out the feet, so a carry runs through by
// itself. 18.5 at precision 4 is 296 sixteenths; at 192 to the foot that is 1 foot and 104 left,
// written 1'-6 1/2". 11.99 rounds to 192 sixteenths and so becomes one full foot.
std::wstring architecturalText(double value, int precision, int dimzin) {
  long long den = fractionDenominator(precision);
  long long total = std::llround(std::fabs(value) * static_cast<double>(den));
  long long perFoot = 12 * den;
  long long feet = total / perFoot, rest = total % perFoot;
  return feetAndInches(value < 0, feet, fractionText(fractionOf(rest, den)), rest == 0, dimzin);
}

std::wstring engineeringText(double value, int precision, int dimzin) {
  double magnitude = std::fabs(value);
  long long feet = static_cast<long long>(std::floor(magnitude / 12));
  double inches = magnitude - 12.0 * static_cast<double>(feet);
  std::wstring inchText = printed(L"%.*f", precision, inches);
  // Printing can round the inches up to a full foot. 23.999 at two places is 1 foot and "12.00",
  // which has to become 2 feet and "0.00". The printed text is read back because only it shows the
  // rounding.
  if (std::wcstod(inchText.c_str(), nullptr) >= 12) {
    ++feet;
    inchText = printed(L"%.*f", precision, 0.0);
  }
  bool zeroInches = allZeroDigits(inchText);
  if (dimzin & OdUnitsFormatter::kNoTrailingZeros)
    inchText = trimTrailingZeros(inchText);
  return feetAndInches(value < 0, feet, inchText, zeroInches, dimzin);
}

std::wstring fractionalText(double value, int precision) {
  long long den = fractionDenominator(precision);
  long long total = std::llround(std::fabs(value) * static_cast<double>(den));
  std::wstring text = fractionText(fractionOf(total, den));
  // The minus is left out when the rounded count is zero, so -0.001 in sixteenths is "0".
  return value < 0 && total ? L"-" + text : text;
}

// Degrees, minutes and seconds of a non-negative angle in degrees; the
// precision picks how far the text goes (0 degrees, 1-2 minutes, 3-4
// seconds, more: decimals of seconds).
std::wstring dmsText(double degrees, int precision) {
  if (precision <= 0)
    return std::to_wstring(std::llround(degrees)) + L"d";
  // Rounding to whole minutes before the split avoids a "60'": 29.9999 degrees gives 1800 minutes,
  // written 30d0'.
  if (precision <= 2) {
    long long minutes = std::llround(degrees * 60);
    return std::to_wstring(minutes / 60) + L"d" + std::to_wstring(minutes % 60) + L"'";
  }
  // Precisions 3 and 4 both give whole seconds; from 5 on, one decimal is added per step, up to 8.
  int decimals = std::min(precision - 4, 8);
  double scale = std::pow(10.0, std::max(decimals, 0));
  // Counts in the smallest unit shown, so rounding carries into minutes and degrees. 10.5125
  // degrees at precision 4 is 37845 seconds: 10 degrees, 630 % 60 = 30 minutes and 45 seconds.
  auto units = static_cast<long long>(std::llround(degrees * 3600 * scale));
  long long perMinute = static_cast<long long>(60 * scale);
  long long whole = units / (60 * perMinute);
  long long minutes = units / perMinute % 60;
  double seconds = static_cast<double>(units % perMinute) / scale;
  return std::to_wstring(whole) + L"d" + std::to_wstring(minutes) + L"'" +
         printed(L"%.*f", std::max(decimals, 0), seconds) + L"\"";
}

// Writes a direction, counted anticlockwise from east, as an angle from north or south towards
// east or west. 120 degrees is 30 past north towards west, so N30dW at precision 0; 300 degrees
// becomes S30dE. bearing() reads these texts back.
std::wstring surveyorText(double radians, int precision) {
  // fmod keeps the sign of its first argument, so a negative rest is lifted by 360 to land in the
  // range the quadrant tests expect.
  double degrees = std::fmod(radians * 180.0 / M_PI, 360.0);
  if (degrees < 0)
    degrees += 360;
  const double eps = 1e-9;
  // The four main directions have a one-letter form. Values just below 360 count as east too,
  // since rounding can leave a full turn slightly short.
  if (std::fabs(degrees) < eps || std::fabs(degrees - 360) < eps)
    return L"E";
  if (std::fabs(degrees - 90) < eps)
    return L"N";
  if (std::fabs(degrees - 180) < eps)
    return L"W";
  if (std::fabs(degrees - 270) < eps)
    return L"S";
  wchar_t first = degrees < 180 ? L'N' : L'S';
  wchar_t last = degrees < 90 || degrees > 270 ? L'E' : L'W';
  double bearing = degrees < 90 ? 90 - degrees : degrees < 180 ? degrees - 90 : degrees < 270 ? 270 - degrees : degrees - 270;
  return std::wstring(1, first) + dmsText(bearing, precision) + last;
}

// ---- reading ----

class Scanner {
public:
  // The scanner keeps a reference, so the text must outlive it.
  explicit Scanner(const std::wstring& text) : m_text(text) {}
  bool done() const { return m_pos >= m_text.size(); }
  wchar_t peek() const { return done() ? L'\0' : m_text[m_pos]; }
  bool take(wchar_t c) {
    if (peek() != c)
      return false;
    ++m_pos;
    return true;
  }
  void skipBlanks() {
    while (!done() && iswspace(static_cast<wint_t>(peek())))
      ++m_pos;
  }
  size_t position() const { return m_pos; }
  void rewind(size_t pos) { m_pos = pos; }
  // Digits; at most 15, so the value is exact.
  bool digits(double& value) {
    // A failure leaves the position after the digits already read. Callers that want to try
    // another form must rewind.
    size_t start = m_pos;
    value = 0;
    while (!done() && iswdigit(static_cast<wint_t>(peek())) && m_pos - start < 15)
      value = value * 10 + (m_text[m_pos++] - L'0');
    if (!done() && iswdigit(static_cast<wint_t>(peek())))
      return false;
    // At least one digit is needed, so an empty run is refused and not read as zero.
    return m_pos > start;
  }
  // "12", "12.5", ".5"
  bool decimal(double& value) {
    size_t start = m_pos;
    while (!done() && (iswdigit(static_cast<wint_t>(peek())) || peek() == L'.'))
      ++m_pos;
    // The whole run of digits and points is taken first and then judged, so "1.2.3" is refused
    // instead of being read as 1.2 with something left over.
    std::wstring part = m_text.substr(start, m_pos - start);
    if (part.empty() || part == L"." || std::count(part.begin(), part.end(), L'.') > 1 || part.size() > 40)
      return false;
    value = std::wcstod(part.c_str(), nullptr);
    return true;
  }
  // "N/D" with D > 0.
  bool ratio(double& value) {
    size_t start = m_pos;
    double numerator = 0, denominator = 0;
    if (digits(numerator) && take(L'/') && digits(denominator) && denominator > 0) {
      value = numerator / denominator;
      return true;
    }
    m_pos = start;
    return false;
  }
  // "W", "W N/D", "W-N/D" or "N/D".
  bool mixedFraction(double& value) {
    size_t start = m_pos;
    double fraction = 0;
    // The bare fraction is tried first; otherwise "3/4" would be read as the whole number 3 with
    // "/4" left behind.
    if (ratio(fraction)) {
      value = fraction;
      return true;
    }
    double whole = 0;
    if (!digits(whole)) {
      m_pos = start;
      return false;
    }
    // If no fraction follows the separator, the scan goes back to here, so the caller still sees
    // that blank or dash. "2 3/4" gives 2.75.
    size_t afterWhole = m_pos;
    if ((take(L' ') || take(L'-'))) {
      skipBlanks();
      if (ratio(fraction)) {
        value = whole + fraction;
        return true;
      }
    }
    m_pos = afterWhole;
    value = whole;
    return true;
  }

private:
  const std::wstring& m_text;
  size_t m_pos = 0;
};

std::wstring trimmed(const OdString& text) {
  const std::wstring& s = text.str();
  size_t first = s.find_first_not_of(L" \t\r\n");
  if (first == std::wstring::npos)
    return L"";
  size_t last = s.find_last_not_of(L" \t\r\n");
  return s.substr(first, last - first + 1);
}

bool plainNumber(const std::wstring& text, double& value) {
  // wcstod would skip leading blanks, so they are refused here. It matters for the inner pieces
  // that withSuffix and bearing cut out after the trimming.
  if (text.empty() || text.size() > 400 || iswspace(static_cast<wint_t>(text[0])))
    return false;
  wchar_t* end = nullptr;
  value = std::wcstod(text.c_str(), &end);
  // wcstod reads "inf", "nan" and hexadecimal forms; none is a length here.
  bool onlyNumberChars = text.find_first_not_of(L"0123456789+-.eE") == std::wstring::npos;
  // The whole text must be used up, and an overflow such as "1e999", read as infinity, fails the
  // finite test. The value may be overwritten even on failure, so callers have to look at the
  // result.
  return end && *end == L'\0' && onlyNumberChars && std::isfinite(value);
}

// Feet and inches: [sign] feet ' [-] [inches ["]] | [sign] inches ["].
bool feetInches(const std::wstring& text, bool decimalInches, double& value) {
  Scanner scan(text);
  double sign = 1;
  if (scan.take(L'-'))
    sign = -1;
  else
    scan.take(L'+');
  // Engineering text has decimal inches, architectural text has fractions; the rest of the grammar
  // is shared.
  auto inches = [&](double& out) { return decimalInches ? scan.decimal(out) : scan.mixedFraction(out); };
  double feet = 0, inch = 0;
  size_t start = scan.position();
  bool haveFeet = false;
  // Only the foot mark tells feet from inches. Without it the digits are given back and read again
  // as inches.
  if (scan.digits(feet) && scan.take(L'\'')) {
    haveFeet = true;
  } else {
    scan.rewind(start);
    feet = 0;
  }
  if (haveFeet) {
    scan.skipBlanks();
    if (scan.take(L'-'))
      scan.skipBlanks();
    // After feet the inches may be missing, and so may their mark: 5' is 60, and 1'-6 1/2 is 18.5.
    if (!scan.done()) {
      if (!inches(inch))
        return false;
      scan.take(L'"');
    }
  } else {
    // Without feet the inch mark is required. An unmarked "6 1/2" fails here and is left to
    // fractional().
    if (!inches(inch) || !scan.take(L'"'))
      return false;
  }
  if (!scan.done())
    return false;
  value = sign * (feet * 12 + inch);
  return std::isfinite(value);
}

bool fractional(const std::wstring& text, double& value) {
  Scanner scan(text);
  double sign = 1;
  if (scan.take(L'-'))
    sign = -1;
  else
    scan.take(L'+');
  double magnitude = 0;
  if (!scan.mixedFraction(magnitude) || !scan.done())
    return false;
  value = sign * magnitude;
  return true;
}

// [sign] degrees d [minutes '] [seconds "]
bool degMinSec(const std::wstring& text, double& degrees) {
  Scanner scan(text);
  double sign = 1;
  if (scan.take(L'-'))
    sign = -1;
  else
    scan.take(L'+');
  double d = 0, m = 0, s = 0;
  if (!scan.decimal(d) || !(scan.take(L'd') || scan.take(L'D') || scan.take(L'\u00B0')))
    return false;
  scan.skipBlanks();
  size_t mark = scan.position();
  // The number counts as minutes only with its mark. Otherwise it is given back, and the end test
  // below refuses the text, so seconds cannot follow the degrees directly.
  if (scan.decimal(m) && scan.take(L'\'')) {
    scan.skipBlanks();
    mark = scan.position();
    if (!(scan.decimal(s) && scan.take(L'"')))
      scan.rewind(mark);
  } else {
    scan.rewind(mark);
    m = 0;
  }
  scan.skipBlanks();
  // Minutes and seconds must stay below 60, and nothing may be left over. 10d30'45" gives 10.5125.
  if (!scan.done() || m >= 60 || s >= 60)
    return false;
  degrees = sign * (d + m / 60 + s / 3600);
  return true;
}

bool bearing(const std::wstring& text, double& degrees) {
  std::wstring upper = text;
  for (wchar_t& c : upper)
    c = static_cast<wchar_t>(towupper(static_cast<wint_t>(c)));
  if (upper.size() == 1) {
    switch (upper[0]) {
      case L'E': degrees = 0; return true;
      case L'N': degrees = 90; return true;
      case L'W': degrees = 180; return true;
      case L'S': degrees = 270; return true;
      default: return false;
    }
  }
  // Needs something between the two letters, so "NE" is refused.
  if (upper.size() < 3 || (upper[0] != L'N' && upper[0] != L'S') || (upper.back() != L'E' && upper.back() != L'W'))
    return false;
  std::wstring middle = text.substr(1, text.size() - 2);
  double angle = 0;
  // The angle may be in degrees, minutes and seconds or a plain number of degrees: N30dW and N30W
  // both give 120.
  if (!degMinSec(middle, angle) && !plainNumber(middle, angle))
    return false;
  if (angle < 0 || angle > 90)
    return false;
  bool north = upper[0] == L'N', east = upper.back() == L'E';
  // The inverse of the quadrant choice in surveyorText: S30E is 270 + 30 = 300, and S45W is 270 -
  // 45 = 225.
  degrees = north ? (east ? 90 - angle : 90 + angle) : (east ? 270 + angle : 270 - angle);
  return true;
}

// The suffix is compared with the lowered last character, so it must be passed in lower case. A
// number has to stand before it.
bool withSuffix(const std::wstring& text, wchar_t suffix, double& value) {
  if (text.size() < 2 || towlower(static_cast<wint_t>(text.back())) != static_cast<wint_t>(suffix))
    return false;
  return plainNumber(text.substr(0, text.size() - 1), value);
}

}  // namespace

OdString OdUnitsFormatter::formatLinear(double value, int units, int precision, int dimzin) {
  precision = std::clamp(precision, 0, 16);
  if (!std::isfinite(value))
    return printed(L"%.*f", precision, value);
  // Feet, inches and fractions count in whole 256ths; a value too large for
  // that count to hold exactly is written in decimals.
  const bool counted = units == kEngineering || units == kArchitectural || units == kFractional;
  if (counted && std::fabs(value) >= 1e15)
    return decimalText(value, precision, dimzin);
  switch (units) {
    case kScientific:
      // Only the trailing-zero flag is passed on, so scientific text keeps its leading digit even
      // when it is 0.
      return suppressZeros(printed(L"%.*E", precision, value), dimzin & kNoTrailingZeros);
    case kEngineering:
      return engineeringText(value, precision, dimzin);
    case kArchitectural:
      return architecturalText(value, precision, dimzin);
    case kFractional:
      return fractionalText(value, precision);
    default:
      return decimalText(value, precision, dimzin);
  }
}

OdString OdUnitsFormatter::formatAngle(double radians, int units, int precision, int dimzin) {
  precision = std::clamp(precision, 0, 16);
  if (!std::isfinite(radians))
    return printed(L"%.*f", precision, radians);
  const double degrees = radians * 180.0 / M_PI;
  switch (units) {
    case kDegMinSec:
      return (degrees < 0 ? L"-" : L"") + dmsText(std::fabs(degrees), precision);
    case kGrads:
      return decimalText(radians * 200.0 / M_PI, precision, dimzin) + L"g";
    case kRadians:
      return decimalText(radians, precision, dimzin) + L"r";
    case kSurveyors:
      return surveyorText(radians, precision);
    default:
      return decimalText(degrees, precision, dimzin);
  }
}

bool OdUnitsFormatter::unformatLinear(const OdString& text, int units, double& value) {
  std::wstring s = trimmed(text);
  double read = 0;
  // A plain number is accepted in all units and taken as it stands, so "18.5" is 18.5 for
  // architectural units too. Unit notation is tried only when this fails.
  bool ok = plainNumber(s, read);
  if (!ok) {
    switch (units) {
      case kEngineering: ok = feetInches(s, true, read); break;
      case kArchitectural: ok = feetInches(s, false, read) || fractional(s, read); break;
      case kFractional: ok = fractional(s, read); break;
      default: break;
    }
  }
  // On failure the caller's value stays untouched.
  if (ok)
    value = read;
  return ok;
}

bool OdUnitsFormatter::unformatAngle(const OdString& text, int units, double& radians) {
  std::wstring s = trimmed(text);
  double read = 0;
  bool ok = false;
  switch (units) {
    case kDegrees:
      ok = plainNumber(s, read);
      // The conversion also runs after a failed read; that does no harm, as the number is passed
      // on only when ok is set.
      read *= M_PI / 180.0;
      break;
    case kDegMinSec:
      ok = degMinSec(s, read) || plainNumber(s, read);
      read *= M_PI / 180.0;
      break;
    case kGrads:
      ok = withSuffix(s, L'g', read) || plainNumber(s, read);
      read *= M_PI / 200.0;
      break;
    case kRadians:
      ok = withSuffix(s, L'r', read) || plainNumber(s, read);
      break;
    case kSurveyors:
      ok = bearing(s, read) || plainNumber(s, read);
      read *= M_PI / 180.0;
      break;
    default:
      // Unknown units are refused here, whereas formatAngle writes them as decimal degrees.
      break;
  }
  if (ok && std::isfinite(read))
    radians = read;
  return ok && std::isfinite(read);
}
