#include "host/Format.h"

#include <cmath>
#include <cstdio>
#include <cwchar>
#include <string>

#include "InputParse.h"
#include "host/SysVars.h"

namespace {

int shortVar(const wchar_t* name, int fallback) {
  resbuf rb{};
  return qvedGetVar(name, &rb) == RTNORM && rb.restype == RTSHORT ? rb.resval.rint : fallback;
}

std::wstring trimZeros(std::wstring text) {
  size_t exponent = text.find_first_of(L"Ee");
  std::wstring tail = exponent == std::wstring::npos ? L"" : text.substr(exponent);
  std::wstring mantissa = text.substr(0, exponent);
  if (mantissa.find(L'.') != std::wstring::npos) {
    while (!mantissa.empty() && mantissa.back() == L'0')
      mantissa.pop_back();
    if (!mantissa.empty() && mantissa.back() == L'.')
      mantissa.pop_back();
  }
  return mantissa + tail;
}

int finish(std::wstring text, wchar_t* buffer, size_t size) {
  if (!buffer || size == 0)
    return RTERROR;
  if (shortVar(L"DIMZIN", 0) & 8)
    text = trimZeros(text);
  if (text.size() >= size)
    return RTERROR;
  wcscpy(buffer, text.c_str());
  return RTNORM;
}

std::wstring printed(const wchar_t* format, int precision, double value) {
  wchar_t out[512];
  swprintf(out, 512, format, precision, value);
  return out;
}

}  // namespace

int qvdbRToS(double value, int unit, int precision, wchar_t* buffer, size_t size) {
  if (unit < 0)
    unit = shortVar(L"LUNITS", 2);
  if (precision < 0)
    precision = shortVar(L"LUPREC", 4);
  return finish(printed(unit == 1 ? L"%.*E" : L"%.*f", precision, value), buffer, size);
}

int qvdbAngToS(double angle, int, int precision, wchar_t* buffer, size_t size) {
  if (precision < 0)
    precision = shortVar(L"AUPREC", 0);
  return finish(printed(L"%.*f", precision, angle * 180.0 / M_PI), buffer, size);
}

int qvdbRawAngToF(const wchar_t* text, int, double* result) {
  double degrees = 0;
  if (!text || !result || !qvhost::parseNumber(text, degrees))
    return RTERROR;
  *result = degrees * M_PI / 180.0;
  return RTNORM;
}

int qvdbDisToF(const wchar_t* text, int, double* result) {
  double value = 0;
  if (!text || !result || !qvhost::parseNumber(text, value))
    return RTERROR;
  *result = value;
  return RTNORM;
}

int qvdbAngToF(const wchar_t* text, int unit, double* result) {
  double degrees = 0;
  if (qvdbDisToF(text, unit, &degrees) != RTNORM)
    return RTERROR;
  *result = degrees * M_PI / 180.0;
  return RTNORM;
}

int qvdbAngToF2(int, const wchar_t* text, int unit, double* result) {
  return qvdbAngToF(text, unit, result);
}
