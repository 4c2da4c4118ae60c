/*
 * Fills a colour combo box whose rows run parallel to m_colors, so a row number is also an index
 * into that vector. This holds only while the box is unsorted, since AddString must append. The
 * standard colours go in on the first AddColorToMRU call, and GetCurrentItemColor turns the
 * selected row back into a colour.
 */
#include "host/UiColorControls.h"

#include <string>

IMPLEMENT_DYNAMIC(CQvUiTrueColorComboBox, CComboBox)

namespace {

std::wstring colorText(const OdCmColor& color) {
  static const wchar_t* const kNamed[] = {L"红", L"黄", L"绿", L"青", L"蓝", L"洋红", L"白"};
  if (color.isByLayer())
    return L"ByLayer";
  if (color.isByBlock())
    return L"ByBlock";
  // The three bytes are shown from high to low: 0xFF8000 gives "RGB:255,128,0".
  if (color.colorMethod() == OdCmEntityColor::kByColor) {
    const uint32_t rgb = color.rgb();
    return L"RGB:" + std::to_wstring(rgb >> 16 & 0xFF) + L"," + std::to_wstring(rgb >> 8 & 0xFF) + L"," +
           std::to_wstring(rgb & 0xFF);
  }
  const int index = color.colorIndex();
  if (index >= 1 && index <= 7)
    return kNamed[index - 1];
  return L"颜色 " + std::to_wstring(index);
}

}  // namespace

void CQvUiTrueColorComboBox::fillStandard() {
  for (int16_t index : {256, 0, 1, 2, 3, 4, 5, 6, 7}) {
    const OdCmColor color(index);
    m_colors.push_back(color);
    AddString(colorText(color).c_str());
  }
}

int CQvUiTrueColorComboBox::AddColorToMRU(const OdCmColor& color) {
  if (m_colors.empty())
    fillStandard();
  // A colour already listed gives its existing row, so no duplicate row is added.
  for (size_t i = 0; i < m_colors.size(); ++i)
    if (m_colors[i] == color)
      return static_cast<int>(i);
  m_colors.push_back(color);
  return AddString(colorText(color).c_str());
}

bool CQvUiTrueColorComboBox::GetCurrentItemColor(OdCmColor& color) const {
  const int selected = GetCurSel();
  if (selected < 0 || static_cast<size_t>(selected) >= m_colors.size())
    return false;
  color = m_colors[static_cast<size_t>(selected)];
  return true;
}
