// Distances and angles as text and back, in the host's units (LUNITS,
// LUPREC, AUNITS, AUPREC, DIMZIN) unless the call names its own.
#include <cmath>
#include <cwchar>
#include <cwctype>

#include "host/SysVars.h"
#include "lisp/Interpreter.h"

namespace {

int hostInteger(const wchar_t* name, int fallback) {
  // The type that comes back picks the union member, RTLONG or the shorter integer. The fallback
  // serves when the variable can't be read.
  resbuf value{};
  if (qvedGetVar(name, &value) != RTNORM)
    return fallback;
  return value.restype == RTLONG ? value.resval.rlong : value.resval.rint;
}

std::wstring fixed(double value, int precision) {
  wchar_t text[128];
  std::swprintf(text, 128, L"%.*f", precision, value);
  return text;
}

// DIMZIN 8 drops trailing zeros, 4 a leading zero.
std::wstring suppressZeros(std::wstring text) {
  int dimzin = hostInteger(L"DIMZIN", 8);
  // The point is required because zeros before it count: 2.500 becomes 2.5 and 3.000 becomes 3,
  // but 100 written with precision 0 stays 100. It also ends the loop.
  if ((dimzin & 8) && text.find(L'.') != std::wstring::npos) {
    while (text.back() == L'0')
      text.pop_back();
    if (text.back() == L'.')
      text.pop_back();
  }
  // 0.5 becomes .5 and, in the next step, -0.5 becomes -.5.
  if ((dimzin & 4) && text.size() > 1 && text.compare(0, 2, L"0.") == 0)
    text.erase(0, 1);
  if ((dimzin & 4) && text.compare(0, 3, L"-0.") == 0)
    text.erase(1, 1);
  return text;
}

// A whole number and a fraction in 1/2^precision steps: "17 1/2".
std::wstring fraction(double value, int precision, bool inches) {
  int denominator = 1 << std::min(std::max(precision, 0), 8);
  // Rounding to whole steps comes before the split, so a carry reaches the whole number: 0.99 with
  // precision 2 is 4 steps of 1/4, hence "1" and not "4/4".
  long long steps = std::llround(std::fabs(value) * denominator);
  long long whole = steps / denominator, part = steps % denominator;
  int bottom = denominator;
  // Reduces the fraction. 17.5 with precision 4 is 280 steps of 1/16, whole 17 and part 8, and
  // 8/16 halves down to 1/2.
  while (part != 0 && part % 2 == 0) {
    part /= 2;
    bottom /= 2;
  }
  // A small negative value that rounds to zero steps gets no sign.
  std::wstring text = value < 0 && steps != 0 ? L"-" : L"";
  if (whole != 0 || part == 0)
    text += std::to_wstring(whole);
  if (part != 0)
    text += (whole != 0 ? L" " : L"") + std::to_wstring(part) + L"/" + std::to_wstring(bottom);
  return text + (inches ? L"\"" : L"");
}

std::wstring distance(double value, int mode, int precision) {
  precision = std::min(std::max(precision, 0), 16);
  switch (mode) {
    case 1: {
      wchar_t text[128];
      std::swprintf(text, 128, L"%.*E", precision, value);
      return text;
    }
    case 2:
      return suppressZeros(fixed(value, precision));
    case 3:
    case 4: {
      // The split works on the size alone and the sign goes in front: 30.5 is 2 feet and 6.5
      // inches, giving 2'-6.5" in mode 3 with precision 1 and 2'-6 1/2" in mode 4 with precision
      // 4.
      double inches = std::fabs(value);
      long long feet = static_cast<long long>(inches / 12);
      inches -= feet * 12.0;
      std::wstring sign = value < 0 ? L"-" : L"";
      std::wstring rest = mode == 3 ? fixed(inches, precision) + L"\"" : fraction(inches, precision, true);
      return sign + std::to_wstring(feet) + L"'-" + rest;
    }
    case 5:
      return fraction(value, precision, false);
    default:
      lispFail(L"bad argument value: mode " + std::to_wstring(mode));
  }
}

LispValue rtos(QvLispInterpreter&, const LispArgs& args) {
  double value = args.number(0);
  // A nil mode or precision counts as left out, so a program can give the precision and still take
  // the host's mode.
  int mode = args.has(1) && !args[1].isNil() ? args.integer(1) : hostInteger(L"LUNITS", 2);
  int precision = args.has(2) && !args[2].isNil() ? args.integer(2) : hostInteger(L"LUPREC", 4);
  return lispString(distance(value, mode, precision));
}

// "W N/D" or a plain number; false for anything else.
bool parseFraction(const std::wstring& text, double& value) {
  int whole = 0, top = 0, bottom = 0;
  wchar_t rest = 0;
  // The %lc catches trailing text: "17 1/2" fills three fields, while "17 1/2x" fills four and is
  // refused here.
  if (std::swscanf(text.c_str(), L"%d %d/%d%lc", &whole, &top, &bottom, &rest) == 3 && bottom > 0) {
    // The fraction takes the sign of the whole number. The first character is tested too because
    // "-0 1/2" reads as whole 0, yet means -0.5.
    value = whole + (whole < 0 || text[0] == L'-' ? -1.0 : 1.0) * top / bottom;
    return true;
  }
  if (std::swscanf(text.c_str(), L"%d/%d%lc", &top, &bottom, &rest) == 2 && bottom > 0) {
    value = static_cast<double>(top) / bottom;
    return true;
  }
  wchar_t* end = nullptr;
  value = std::wcstod(text.c_str(), &end);
  while (end && *end && iswspace(static_cast<wint_t>(*end)))
    ++end;
  // Something must have been read and nothing but blanks may follow. The finite test turns away
  // "inf" and "nan", which wcstod accepts.
  return end && *end == 0 && end != text.c_str() && std::isfinite(value);
}

LispValue distof(QvLispInterpreter&, const LispArgs& args) {
  std::wstring text = args.string(0);
  double value = 0;
  size_t feetMark = text.find(L'\'');
  if (feetMark != std::wstring::npos) {
    double feet = 0, inches = 0;
    std::wstring inchText = text.substr(feetMark + 1);
    // The dash after the foot mark separates, it isn't a minus: 2'-6 1/2" splits into "2" and "6
    // 1/2", which gives 30.5. With nothing after the mark, the inches stay 0.
    if (!inchText.empty() && inchText[0] == L'-')
      inchText.erase(0, 1);
    if (!inchText.empty() && inchText.back() == L'"')
      inchText.pop_back();
    if (!parseFraction(text.substr(0, feetMark), feet) || (!inchText.empty() && !parseFraction(inchText, inches)))
      return LispValue();
    // Inches extend the feet away from zero: -2'-6" is -24 - 6 = -30.
    value = feet * 12 + (feet < 0 ? -inches : inches);
  } else {
    if (!text.empty() && text.back() == L'"')
      text.pop_back();
    if (!parseFraction(text, value))
      return LispValue();
  }
  return LispValue::real(value);
}

LispValue angtos(QvLispInterpreter&, const LispArgs& args) {
  // fmod keeps the sign of its argument, so a negative angle needs a turn added: a quarter turn
  // clockwise comes out as 270 degrees.
  double angle = std::fmod(args.number(0), 2 * M_PI);
  if (angle < 0)
    angle += 2 * M_PI;
  int mode = args.has(1) && !args[1].isNil() ? args.integer(1) : hostInteger(L"AUNITS", 0);
  int precision = args.has(2) && !args[2].isNil() ? args.integer(2) : hostInteger(L"AUPREC", 0);
  precision = std::min(std::max(precision, 0), 16);
  double degrees = angle * 180 / M_PI;
  switch (mode) {
    case 0:
      return lispString(fixed(degrees, precision));
    case 1: {
      // Rounded to whole seconds before the split, so 60 never shows up as seconds or minutes.
      // 45.5 degrees is 163800 seconds, written 45d30'0".
      long long seconds = std::llround(degrees * 3600);
      return lispString(std::to_wstring(seconds / 3600) + L"d" + std::to_wstring(seconds / 60 % 60) + L"'" +
                        std::to_wstring(seconds % 60) + L"\"");
    }
    case 2:
      return lispString(fixed(angle * 200 / M_PI, precision) + L"g");
    case 3:
      return lispString(fixed(angle, precision) + L"r");
    default:
      lispFail(L"bad argument value: mode " + std::to_wstring(mode));
  }
}

}  // namespace

void lispDefineFormatBuiltins(QvLispInterpreter& lisp) {
  // Mode and precision are optional, which is why rtos and angtos test for them before reading.
  lisp.defineBuiltin(L"rtos", rtos, 1, 3);
  lisp.defineBuiltin(L"distof", distof, 1, 2);
  lisp.defineBuiltin(L"angtos", angtos, 1, 3);
}
