#include "core/TextFill.h"

#include "core/ResString.h"
#include "host/EdInput.h"
#include "sharedkit/tvutads.h"

std::wstring fillText(const wchar_t* text, std::initializer_list<std::wstring> values) {
  std::wstring out;
  auto value = values.begin();
  for (const wchar_t* p = text; *p; ++p) {
    if (p[0] == L'%' && (p[1] == L's' || p[1] == L'd') && value != values.end()) {
      out += *value++;
      ++p;
      continue;
    }
    out += *p;
  }
  return out;
}

std::wstring distanceText(double value) {
  wchar_t formatted[256] = L"";
  tvutads::formatRealOf3dsolid(value, formatted, 256, 1);
  return formatted;
}

void printMessage(unsigned id, const wchar_t* defaultText) {
  qvutPrintf(L"%s", loadResString(id, defaultText).text());
}
