/*
 * Fills values into prompt texts, formats lengths for them and prints messages.
 */
#include "core/TextFill.h"

#include "core/ResString.h"
#include "host/EdInput.h"
#include "host/Format.h"
#include "sharedkit/tvutads.h"

std::wstring fillText(const wchar_t* text, std::initializer_list<std::wstring> values) {
  std::wstring out;
  auto value = values.begin();
  for (const wchar_t* p = text; *p; ++p) {
    // With the values 3 and box, "%d x %s" gives "3 x box". Once the values run out, further
    // conversions stay in the text as they are.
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

std::wstring promptDistance(double value) {
  short dimzin = 0;
  // DIMZIN is put back only if it could be read; otherwise there is no known value to restore.
  bool saved = tvutads::getVar(L"DIMZIN", dimzin) == RTNORM;
  tvutads::setVar(L"DIMZIN", static_cast<short>(1));
  wchar_t formatted[260] = L"";
  qvdbRToS(value, value >= 1e11 ? 1 : -1, -1, formatted, 260);
  if (saved)
    tvutads::setVar(L"DIMZIN", dimzin);
  return formatted;
}

void printMessage(unsigned id, const wchar_t* defaultText) {
  // Passing the text as an argument keeps its percent signs from being read as conversions.
  qvutPrintf(L"%s", loadResString(id, defaultText).text());
}
