/*
 * Names the memory block that the starter and the converter share for one process id, and packs
 * texts into its fixed-length fields as null-terminated UTF-16.
 */
#include "sheafconv/ConvertMapping.h"

#include <algorithm>
#include <cwchar>

#include "win/Text.h"
#include "zor/path.h"

std::wstring convertMappingName(uint32_t processId) {
  if (processId == 0)
    return std::wstring();
  wchar_t name[64];
  int n = std::swprintf(name, 64, L"%ls:%d:ConvertMapping:%X", gProductName(), 1, processId);
  return n > 0 ? std::wstring(name, static_cast<size_t>(n)) : std::wstring();
}

void convertTextSet(uint16_t (&field)[ConvertMapping::kTextUnits], const std::wstring& text) {
  std::u16string units = qvwin::utf16(text);
  // One unit is kept back for the terminator; a longer text is cut.
  size_t n = std::min(units.size(), ConvertMapping::kTextUnits - 1);
  if (n > 0 && n < units.size() && (units[n - 1] & 0xFC00) == 0xD800)
    --n;  // half a pair is no character
  std::copy(units.begin(), units.begin() + static_cast<std::ptrdiff_t>(n), field);
  field[n] = 0;
}

std::wstring convertTextGet(const uint16_t (&field)[ConvertMapping::kTextUnits]) {
  size_t n = 0;
  // The bound ends the read even in a field without a terminator.
  while (n < ConvertMapping::kTextUnits && field[n])
    ++n;
  return qvwin::fromUtf16(std::u16string(field, field + n));
}
