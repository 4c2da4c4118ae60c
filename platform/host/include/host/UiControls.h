// The host's own controls that plug-ins place in their windows: owner-drawn
// bitmap buttons (whose bitmap is named by the button's text, before a
// "|"; the caption follows it) and its combo box.
#pragma once
#include <string>

#include "host/Export.h"
#include "mfc/CommonControls.h"
#include "mfc/Controls.h"

class QVHOST_API CQdUiOwnerDrawButton : public CButton {
  DECLARE_DYNAMIC(CQdUiOwnerDrawButton)

public:
  // Takes the bitmap's name and the caption from the window text; false
  // without a "|". The bitmap is named, not drawn.
  bool AutoLoad();
  void SetBitmapOffsets(int x, int y) {
    m_offsetX = x;
    m_offsetY = y;
  }
  const std::wstring& imageName() const { return m_imageName; }
  const std::wstring& caption() const { return m_caption; }

private:
  std::wstring m_imageName;
  std::wstring m_caption;
  int m_offsetX = 0;
  int m_offsetY = 0;
};

class QVHOST_API CQvUiBitmapButton : public CQdUiOwnerDrawButton {
  DECLARE_DYNAMIC(CQvUiBitmapButton)
};

// Draws in the host theme's colours when the theme service is themed; the
// stand-in host has the plain mode only.
class QVHOST_API CQvUiThemeBitmapButton : public CQvUiBitmapButton {
  DECLARE_DYNAMIC(CQvUiThemeBitmapButton)
};

class QVHOST_API CQvUiComboBox : public CComboBox {
  DECLARE_DYNAMIC(CQvUiComboBox)
};

// The host's tool tips for the controls of plug-in dialogs.
class QVHOST_API CQvUiCmdToolTipCtrl : public CToolTipCtrl {
  DECLARE_DYNAMIC(CQvUiCmdToolTipCtrl)
};
