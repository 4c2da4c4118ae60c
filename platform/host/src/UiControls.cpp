/*
 * Splits a button's text at the first bar into image name and caption: "open|Open file" gives
 * "open" and "Open file", while text without a bar changes nothing.
 */
#include "host/UiControls.h"

IMPLEMENT_DYNAMIC(CQdUiOwnerDrawButton, CButton)
IMPLEMENT_DYNAMIC(CQvUiBitmapButton, CQdUiOwnerDrawButton)
IMPLEMENT_DYNAMIC(CQvUiThemeBitmapButton, CQvUiBitmapButton)
IMPLEMENT_DYNAMIC(CQvUiComboBox, CComboBox)
IMPLEMENT_DYNAMIC(CQvUiCmdToolTipCtrl, CToolTipCtrl)

bool CQdUiOwnerDrawButton::AutoLoad() {
  const std::wstring text = GetWindowText();
  const size_t bar = text.find(L'|');
  if (bar == std::wstring::npos)
    return false;
  m_imageName = text.substr(0, bar);
  m_caption = text.substr(bar + 1);
  return true;
}
