/*
 * Splits the first name off a reference path: "|A|B" gives "A" and "|B", while "|A" leaves rest
 * untouched.
 */
#include "sheafcore/Ref.h"

bool qvSplitRefPath(const OdString& path, OdString& first, OdString& rest) {
  const std::wstring& text = path.str();
  if (text.size() <= 1 || text[0] != L'|')
    return false;
  size_t next = text.find(L'|', 1);
  if (next == std::wstring::npos) {
    first = OdString(text.substr(1));
    return true;
  }
  first = OdString(text.substr(1, next - 1));
  rest = OdString(text.substr(next));
  return true;
}
