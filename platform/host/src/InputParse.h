// Reading typed inputs: numbers and points "x,y[,z]".
#pragma once
#include <cmath>
#include <cwchar>
#include <string>

#include "oda/GePoint3d.h"

namespace qvhost {

// The whole text read as one number. "nan", "inf" and values beyond the
// range of a double are no number a drawing can hold: refused like text.
inline bool parseNumber(const std::wstring& text, double& value) {
  if (text.empty())
    return false;
  wchar_t* end = nullptr;
  const double read = wcstod(text.c_str(), &end);
  if (!end || *end != L'\0' || end == text.c_str() || !std::isfinite(read))
    return false;
  value = read;
  return true;
}

// Two coordinates give a point at height defaultZ.
inline bool parsePoint(const std::wstring& text, OdGePoint3d& point, double defaultZ = 0) {
  double coords[3] = {0, 0, defaultZ};
  size_t start = 0;
  int count = 0;
  for (;;) {
    size_t comma = text.find(L',', start);
    std::wstring part = comma == std::wstring::npos ? text.substr(start) : text.substr(start, comma - start);
    if (count == 3 || !parseNumber(part, coords[count]))
      return false;
    ++count;
    if (comma == std::wstring::npos)
      break;
    start = comma + 1;
  }
  if (count < 2)
    return false;
  point.set(coords[0], coords[1], coords[2]);
  return true;
}

}  // namespace qvhost
