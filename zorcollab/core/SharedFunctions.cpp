/*
 * Stateless helpers for comparing and cutting texts, scrolling an edit and comparing doubles.
 */
#include "core/SharedFunctions.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>

#include "mfc/Controls.h"

namespace zorcollab {

bool hasDwxExtension(const std::wstring& path) {
  return endsWithNoCase(path, L".dwx");
}

bool endsWithNoCase(const std::wstring& text, const std::wstring& ending) {
  // The size test comes first, as otherwise the pointer would start before the text.
  return text.size() >= ending.size() && wcscasecmp(text.c_str() + text.size() - ending.size(), ending.c_str()) == 0;
}

std::wstring trimmed(const std::wstring& text) {
  size_t first = 0, last = text.size();
  while (first < last && std::iswspace(text[first]))
    ++first;
  while (last > first && std::iswspace(text[last - 1]))
    --last;
  return text.substr(first, last - first);
}

std::wstring pathLeafName(const std::wstring& path) {
  std::wstring trimmed = path;
  if (!trimmed.empty() && trimmed.back() == L'/')
    trimmed.pop_back();
  // "a/b/" has become "a/b" here and gives "b"; a lone "/" gives an empty name.
  size_t slash = trimmed.rfind(L'/');
  return slash == std::wstring::npos ? trimmed : trimmed.substr(slash + 1);
}

void editSelectAndScroll(CEdit& edit, int first, int last) {
  edit.SetSel(first, last);
  edit.SendMessage(EM_SCROLLCARET);
}

bool nearlyEqual(double a, double b, double tolerance) {
  const double difference = a - b;
  if (difference >= -tolerance && difference <= tolerance)
    return true;
  if (tolerance >= 1e-7)
    return false;
  // With a tolerance of 1e-8, 1e9 and 1e9 + 1 differ by 1 but relatively by about 1e-9, so they
  // count as equal. Two zeros have already returned above.
  const double relative = difference / std::max(std::fabs(a), std::fabs(b));
  return relative >= -tolerance && relative <= tolerance;
}

}  // namespace zorcollab
