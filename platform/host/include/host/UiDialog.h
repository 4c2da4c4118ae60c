// The dialog bases of the host's UI library, and its main frame window.
#pragma once
#include "host/Export.h"
#include "mfc/Dialog.h"

class QVHOST_API CQdUiBaseDialog : public CDialog {
  DECLARE_DYNAMIC(CQdUiBaseDialog)

public:
  CQdUiBaseDialog(UINT templateId, CWnd* parent = nullptr, HINSTANCE resources = nullptr)
      : CDialog(templateId, parent, resources) {}
};

class QVHOST_API CQdUiDialog : public CQdUiBaseDialog {
  DECLARE_DYNAMIC(CQdUiDialog)

public:
  using CQdUiBaseDialog::CQdUiBaseDialog;
};

class QVHOST_API CQvUiDialog : public CQdUiDialog {
  DECLARE_DYNAMIC(CQvUiDialog)

public:
  using CQdUiDialog::CQdUiDialog;
};

// The host's main frame window, or null while the host is not started.
QVHOST_API CWnd* qvedGetQvadFrame();

// A control size in pixels at the screen's resolution (the headless screen
// has 96 dots per inch, so sizes stay as given).
inline int QdUiGetCtrlDPISize(int size) {
  return size;
}
