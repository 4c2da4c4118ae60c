// The leading integer of a text as the C atoi family reads it (blanks, a
// sign, digits up to the first non-digit, 0 when there are none), except that
// a value beyond the 32-bit range saturates instead of being undefined.
#pragma once
#include <cstdint>
#include <limits>
#include <string_view>

namespace DCLNamespace {

template <typename Char>
int32_t leadingInteger(std::basic_string_view<Char> text) {
  size_t i = 0;
  auto blank = [](Char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (i < text.size() && blank(text[i]))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  const int64_t limit = negative ? -int64_t(std::numeric_limits<int32_t>::min()) : std::numeric_limits<int32_t>::max();
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value >= limit) {
      value = limit;
      break;
    }
  }
  return static_cast<int32_t>(negative ? -value : value);
}

inline int32_t leadingInteger(std::string_view text) { return leadingInteger<char>(text); }

}  // namespace DCLNamespace
