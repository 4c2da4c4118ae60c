#include "host/Strings.h"

#include <cwchar>
#include <cwctype>

int qvutCompareString(const wchar_t* a, const wchar_t* b) {
  const wchar_t* left = a ? a : L"";
  const wchar_t* right = b ? b : L"";
  int folded = wcscasecmp(left, right);
  if (folded == 0) {
    // Same letters: lower case first, as the host lists names.
    for (; *left && *right; ++left, ++right)
      if (*left != *right)
        return std::iswlower(static_cast<wint_t>(*left)) ? 1 : 3;
    return 2;
  }
  return folded < 0 ? 1 : 3;
}
