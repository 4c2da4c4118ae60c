/*
 * Measures text on the window's device context and derives default control sizes from it.
 * defaultSize scales a factor pair by the character size from charSize, which measures the
 * alphabet through measureText and then keeps one result per font.
 */
#include "layout/CalcTools.h"

#include <map>

namespace DCLNamespace {

HFONT dialogFont() {
  static HFONT font = [] {
    LOGFONTW description{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(description), &description);
    return CreateFontIndirectW(&description);
  }();
  return font;
}

HFONT fixedFont() { return static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT)); }

void CalcTools_MFC::measureText(const wchar_t* text, int& width, int& height, bool fixed) {
  width = height = -1;
  if (!text || !window_)
    return;
  HDC dc = GetDC(window_);
  if (!dc)
    return;
  // The previous font is selected back before the context is released, so no font stays selected
  // in a context that is handed back.
  HGDIOBJ previous = SelectObject(dc, fixed ? fixedFont() : dialogFont());
  std::wstring measured = *text ? text : L"a";
  SIZE extent{};
  if (GetTextExtentPoint32W(dc, measured.c_str(), static_cast<int>(measured.size()), &extent)) {
    width = extent.cx;
    height = extent.cy;
  }
  SelectObject(dc, previous);
  ReleaseDC(window_, dc);
}

void CalcTools_MFC::charSize(int& width, int& height, bool fixed) {
  int font = fixed ? 1 : 0;
  if (charWidth_[font] < 0) {
    int w = -1, h = -1;
    measureText(L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", w, h, fixed);
    // The sample has 52 letters, so an extent of 364 gives an average width of 7. The height needs
    // no division, since the sample is one line.
    charWidth_[font] = w / 52;
    charHeight_[font] = h;
  }
  width = charWidth_[font];
  height = charHeight_[font];
}

void CalcTools_MFC::defaultSize(const TileDefinition& definition, int& width, int& height, bool fixed) {
  width = height = -1;
  if (definition.tileClass != kControlClass)
    return;
  struct Factors {
    double width, height;
  };
  static const std::map<std::wstring, Factors> factors = {
      {L"list_box", {8, 10}},          {L"button", {6, 1.75}},         {L"edit_box", {10, 1.5}},
      {L"popup_list", {10, 1.83}},     {L"radio_button", {3, 1.1667}}, {L"toggle", {3, 1.1667}},
      {L"slider", {13.66666, 1.416666}},
  };
  auto found = factors.find(definition.base);
  if (found == factors.end())
    return;
  int w = 0, h = 0;
  charSize(w, h, fixed);
  // Fractions are cut off: with characters of 7 by 16, an edit_box is 70 by 24 and a popup_list 70
  // by 29, from 29.28.
  width = static_cast<int>(found->second.width * w);
  height = static_cast<int>(found->second.height * h);
}

}  // namespace DCLNamespace
