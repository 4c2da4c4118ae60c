#include "loader/TileDefinition.h"

#include <algorithm>

namespace DCLNamespace {

namespace {

// The UTF-16 code unit that leads a character: characters beyond the basic
// plane sort by their lead surrogate, below U+E000.
uint32_t firstUnit(wchar_t c) {
  auto code = static_cast<uint32_t>(c);
  return code > 0xFFFF ? 0xD800 + ((code - 0x10000) >> 10) : code;
}

uint32_t secondUnit(wchar_t c) {
  auto code = static_cast<uint32_t>(c);
  return code > 0xFFFF ? 0xDC00 + ((code - 0x10000) & 0x3FF) : 0;
}

}  // namespace

bool Utf16Less::operator()(const std::wstring& a, const std::wstring& b) const {
  size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    if (a[i] == b[i])
      continue;
    uint32_t x = firstUnit(a[i]), y = firstUnit(b[i]);
    if (x != y)
      return x < y;
    return secondUnit(a[i]) < secondUnit(b[i]);
  }
  return a.size() < b.size();
}

int32_t classify(const std::wstring& name) {
  if (name == L"dialog")
    return kDialogClass;
  if (name == L"radio_cluster" || name == L"cluster")
    return kClusterClass;
  if (name == L"spacer")
    return kSpacerClass;
  if (name == L"tile")
    return kTileClass;
  return kControlClass;
}

}  // namespace DCLNamespace
