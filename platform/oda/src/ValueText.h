// What the value code shares between reading and writing texts.
#pragma once
#include <cstdint>
#include <string>

#include "oda/GePoint3d.h"
#include "oda/TimeStamp.h"

namespace qvvalue {

std::wstring trimmedText(const std::wstring& text);

// A number format string read into its parts; -1 (or 0 for the units)
// where the string does not say.
struct NumberFormat {
  int linearUnits = 0;
  int precision = -1;
  int angularUnits = -1;
  int zeroSuppression = 0;
  wchar_t thousands = 0;
  wchar_t decimal = L'.';
  double factor = 0;
  std::wstring prefix, suffix;
  int coordinates = 7;
  wchar_t listSeparator = L',';
};
NumberFormat readNumberFormat(const std::wstring& format);

// The drawing's settings, through the host (decimal, 4 places, degrees,
// 0 places when it does not say).
int currentLinearUnits();
int currentLinearPrecision();
int currentAngularUnits();
int currentAngularPrecision();

bool readLong(const std::wstring& text, int32_t& value);
bool readPoint(const std::wstring& text, int linearUnits, OdGePoint3d& point);
bool readDate(const std::wstring& text, OdTimeStamp& date);

}  // namespace qvvalue
