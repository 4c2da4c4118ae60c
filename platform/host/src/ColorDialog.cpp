/*
 * Asks for a colour at a text prompt, with the current colour shown as the default. The answer may
 * be ByLayer, ByBlock, a red,green,blue triple or an index, and the question repeats until one
 * parses, Enter keeps the current colour or the prompt is cancelled. The index version runs the
 * same loop with triples turned off.
 */
#include "host/ColorDialog.h"

#include <cwchar>
#include <string>

#include "host/EdInput.h"
#include "oda/OdString.h"

namespace {

// On false, color is unchanged.
bool colorFromName(const wchar_t* name, bool allowMeta, int tabs, OdCmColor& color) {
  const OdString text(name);
  if (text.iCompare(L"ByLayer") == 0 || text.iCompare(L"ByBlock") == 0) {
    if (!allowMeta)
      return false;
    // Index 256 stands for ByLayer and 0 for ByBlock, which is why plain numbers below must be 1
    // to 255.
    color.setColorIndex(text.iCompare(L"ByLayer") == 0 ? 256 : 0);
    return true;
  }
  int red = -1, green = -1, blue = -1;
  wchar_t rest = 0;
  // The extra %lc catches leftovers: "10,20,30" converts three values, "10,20,30x" converts four
  // and is refused.
  if (std::swscanf(name, L"%d,%d,%d%lc", &red, &green, &blue, &rest) == 3) {
    if (!(tabs & 2) || red < 0 || red > 255 || green < 0 || green > 255 || blue < 0 || blue > 255)
      return false;
    color.setRGB(uint8_t(red), uint8_t(green), uint8_t(blue));
    return true;
  }
  int index = 0;
  if (std::swscanf(name, L"%d%lc", &index, &rest) == 1 && index >= 1 && index <= 255 && (tabs & 1)) {
    color.setColorIndex(static_cast<int16_t>(index));
    return true;
  }
  return false;
}

}  // namespace

// The layer colour would be shown beside ByLayer; nothing is shown here.
int qvedSetColorDialogTrueColor(OdCmColor& color, bool allowMetaColor, const OdCmColor&, int tabs) {
  // Red is in the high byte here, so 0xFF8000 is shown as 255,128,0.
  const std::wstring shown = color.isByLayer()   ? L"ByLayer"
                             : color.isByBlock() ? L"ByBlock"
                             : color.colorMethod() == OdCmEntityColor::kByColor
                                 ? std::to_wstring(color.rgb() >> 16) + L"," + std::to_wstring((color.rgb() >> 8) & 255) +
                                       L"," + std::to_wstring(color.rgb() & 255)
                                 : std::to_wstring(color.colorIndex());
  for (;;) {
    wchar_t answer[256] = {};
    // Any result but RTNORM ends the dialog with color as it was.
    if (qvedGetString(0, (L"\nColor dialog: color <" + shown + L">: ").c_str(), answer, 256) != RTNORM)
      return 0;
    if (!*answer)
      return 1;
    OdCmColor chosen = color;
    if (colorFromName(answer, allowMetaColor, tabs, chosen)) {
      color = chosen;
      return 1;
    }
    qvutPrintf(L"\nInvalid color.");
  }
}

int qvedSetColorDialog(int& index, bool allowMetaColor, int currentLayerColor) {
  // The final 1 passed for tabs allows indexes but not triples, so the result can be given back as
  // an index.
  OdCmColor color(static_cast<int16_t>(index));
  if (!qvedSetColorDialogTrueColor(color, allowMetaColor, OdCmColor(static_cast<int16_t>(currentLayerColor)), 1))
    return 0;
  index = color.colorIndex();
  return 1;
}
