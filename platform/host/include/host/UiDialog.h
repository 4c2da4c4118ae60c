// The dialog bases of the host's UI library, and its main frame window.
#pragma once
#include <string>
#include <vector>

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

  // The dialog's own remembered values, kept by the host between runs
  // (under the product's key, per dialog name). Get: false when the value
  // was never set.
  bool GetDialogData(const wchar_t* name, DWORD& value) const;
  bool SetDialogData(const wchar_t* name, DWORD value);
  // Where they are kept.
  static std::wstring dialogDataKey(const wchar_t* dialogClass);
  // A name for one use of a shared dialog class: its values are kept under
  // it, and drivers may be registered under it (before the class name).
  void SetDialogName(const wchar_t* name) { m_dialogName = name ? name : L""; }
  std::vector<std::wstring> GetDriverNames() const override;

private:
  // The dialog name, or the run-time class name without one.
  std::wstring dataName() const;

  std::wstring m_dialogName;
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

// Shows the topic of the help file (null: the host's own); the headless
// host writes the topic on the command line.
QVHOST_API int qvedHelp(const wchar_t* file, const wchar_t* topic, int command);
