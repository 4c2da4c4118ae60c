/*
 * Converts lengths and angles to text and back for callers that work with C buffers and RTNORM or
 * RTERROR. A negative unit or precision is first replaced by the matching system variable through
 * shortVar; OdUnitsFormatter then does the conversion, and copyOut delivers the text.
 */
#include "host/Format.h"

#include <cmath>
#include <cwchar>
#include <string>

#include "InputParse.h"
#include "host/SysVars.h"
#include "oda/UnitsFormatter.h"

namespace {

int shortVar(const wchar_t* name, int fallback) {
  // The fallback also serves when the variable exists but isn't a short, as rint would then be the
  // wrong union member.
  resbuf rb{};
  return qvedGetVar(name, &rb) == RTNORM && rb.restype == RTSHORT ? rb.resval.rint : fallback;
}

int copyOut(const OdString& text, wchar_t* buffer, size_t size) {
  // The terminator needs a place too: a buffer of 8 takes at most 7 characters. Longer text is
  // refused whole, never cut.
  if (!buffer || size == 0 || static_cast<size_t>(text.getLength()) >= size)
    return RTERROR;
  wcscpy(buffer, text.c_str());
  return RTNORM;
}

}  // namespace

int qvdbRToS(double value, int unit, int precision, wchar_t* buffer, size_t size) {
  if (unit < 0)
    unit = shortVar(L"LUNITS", 2);
  if (precision < 0)
    precision = shortVar(L"LUPREC", 4);
  return copyOut(OdUnitsFormatter::formatLinear(value, unit, precision, shortVar(L"DIMZIN", 0)), buffer, size);
}

int qvdbAngToS(double angle, int unit, int precision, wchar_t* buffer, size_t size) {
  if (unit < 0)
    unit = shortVar(L"AUNITS", 0);
  if (precision < 0)
    precision = shortVar(L"AUPREC", 0);
  return copyOut(OdUnitsFormatter::formatAngle(angle, unit, precision, shortVar(L"DIMZIN", 0)), buffer, size);
}

// Takes plain decimal degrees only, so "180" gives pi; on failure the result stays untouched.
int qvdbRawAngToF(const wchar_t* text, int, double* result) {
  double degrees = 0;
  if (!text || !result || !qvhost::parseNumber(text, degrees))
    return RTERROR;
  *result = degrees * M_PI / 180.0;
  return RTNORM;
}

int qvdbDisToF(const wchar_t* text, int unit, double* result) {
  if (!text || !result)
    return RTERROR;
  if (unit < 0)
    unit = shortVar(L"LUNITS", 2);
  return OdUnitsFormatter::unformatLinear(text, unit, *result) ? RTNORM : RTERROR;
}

int qvdbAngToF(const wchar_t* text, int unit, double* result) {
  if (!text || !result)
    return RTERROR;
  if (unit < 0)
    unit = shortVar(L"AUNITS", 0);
  return OdUnitsFormatter::unformatAngle(text, unit, *result) ? RTNORM : RTERROR;
}

int qvdbAngToF2(int, const wchar_t* text, int unit, double* result) {
  return qvdbAngToF(text, unit, result);
}
