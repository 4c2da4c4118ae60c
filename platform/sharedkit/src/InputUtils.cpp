// Command-line inputs that several command families share: a bounded
// whole number and a colour.
#include <cwchar>
#include <cwctype>
#include <string>

#include "host/EdInput.h"
#include "host/ResBuf.h"
#include "sharedkit/tvutads.h"

namespace {

std::wstring upper(const wchar_t* text) {
  std::wstring result(text ? text : L"");
  for (wchar_t& c : result)
    c = static_cast<wchar_t>(std::towupper(c));
  return result;
}

// Writes the colour in a form that the parsers below can read back. BYLAYER and BYBLOCK are told
// apart first, as they have no colour value of their own.
std::wstring colorText(const OdCmColor& color) {
  if (color.isByLayer())
    return L"BYLAYER";
  if (color.isByBlock())
    return L"BYBLOCK";
  if (color.colorMethod() == OdCmEntityColor::kByColor) {
    // Red is in the high byte: 0xFF8000 becomes "255,128,0".
    uint32_t rgb = color.rgb();
    return std::to_wstring(rgb >> 16) + L"," + std::to_wstring((rgb >> 8) & 0xff) + L"," +
           std::to_wstring(rgb & 0xff);
  }
  return std::to_wstring(color.colorIndex());
}

}  // namespace

// The value is written only once a number is accepted. The minimum must not exceed the maximum, or
// no number can pass and the loop lasts until the input is cancelled.
int acedGetIntInRange(const wchar_t* prompt, int minimum, int maximum, int& value) {
  for (;;) {
    int number = 0;
    int result = qvedGetInt(prompt, &number);
    if (result != RTNORM)
      return result;
    if (number >= minimum && number <= maximum) {
      value = number;
      return RTNORM;
    }
    qvutPrintf(L"\nRequires an integer between %d and %d.", minimum, maximum);
  }
}

bool qvcmGetColorFromACIName(const wchar_t* name, OdCmColor& color) {
  static const wchar_t* const names[] = {L"RED", L"YELLOW", L"GREEN", L"CYAN", L"BLUE", L"MAGENTA", L"WHITE"};
  std::wstring text = upper(name);
  if (text == L"BYLAYER" || text == L"BYBLOCK") {
    color.setColorIndex(text == L"BYLAYER" ? 256 : 0);
    return true;
  }
  // The names stand in the order of their colour numbers, starting at 1, so GREEN at position 2 is
  // colour 3.
  for (int16_t index = 1; index <= 7; ++index)
    if (text == names[index - 1]) {
      color.setColorIndex(index);
      return true;
    }
  wchar_t* end = nullptr;
  long index = std::wcstol(text.c_str(), &end, 10);
  // The whole text must be a number, so "12a" is refused. The empty text needs its own test,
  // because wcstol reads it as 0 with nothing left over, which would mean BYBLOCK.
  if (text.empty() || *end || index < 0 || index > 256)
    return false;
  color.setColorIndex(static_cast<int16_t>(index));
  return true;
}

bool qvcmGetColorFromRGBName(const wchar_t* name, OdCmColor& color) {
  int red = -1, green = -1, blue = -1;
  wchar_t rest = 0;
  // The fourth conversion catches anything after the blue part: "10,20,30" fills three fields and
  // passes, "10,20,30x" fills four and "10,20" two, so both are refused.
  if (!name || std::swscanf(name, L"%d,%d,%d%lc", &red, &green, &blue, &rest) != 3)
    return false;
  for (int part : {red, green, blue})
    if (part < 0 || part > 255)
      return false;
  color.setRGB(uint8_t(red), uint8_t(green), uint8_t(blue));
  return true;
}

bool qvcmGetColorFromColorBookName(const wchar_t*, const wchar_t*, OdCmColor&) {
  return false;
}

bool qvedSetColorPrompt(const wchar_t* prompt, OdCmColor& color, bool allowByLayer) {
  std::wstring text = (prompt ? std::wstring(prompt) : std::wstring(L"\nEnter a color")) + L" <" +
                      colorText(color) + L">: ";
  for (;;) {
    wchar_t answer[256] = {};
    if (qvedGetString(0, text.c_str(), answer, 256) != RTNORM)
      return false;
    // An empty answer accepts the default in the prompt, and color stays as it is.
    if (!*answer)
      return true;
    // The answer is parsed into a copy, so that a BYLAYER refused for want of allowByLayer does
    // not change the caller's colour.
    OdCmColor chosen = color;
    bool named = qvcmGetColorFromRGBName(answer, chosen) || qvcmGetColorFromACIName(answer, chosen);
    if (named && (allowByLayer || !(chosen.isByLayer() || chosen.isByBlock()))) {
      color = chosen;
      return true;
    }
    qvutPrintf(L"\nInvalid color.");
  }
}
