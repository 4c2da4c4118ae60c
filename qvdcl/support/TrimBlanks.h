// Wide text without the white space around it.
#pragma once
#include <cwctype>
#include <string>
#include <string_view>

namespace DCLNamespace {

inline std::wstring trimBlanks(std::wstring_view text) {
  size_t first = 0, last = text.size();
  while (first < last && std::iswspace(text[first]))
    ++first;
  while (last > first && std::iswspace(text[last - 1]))
    --last;
  return std::wstring(text.substr(first, last - first));
}

}  // namespace DCLNamespace
