// The dialog bases of the host's UI library, and its main frame window.
//
// A CQdUiDialog may name itself (SetDialogName): the host keeps its
// dialog data (numbers and texts) and its size and position under that
// name (the run-time class name when it has none), restores the placement
// when the dialog is shown again and stores it when the window goes.
// Drivers find the dialog by that name first. Controls may follow the
// dialog's edges as it is resized (SetControlProperty): each entry moves a
// control with the right or bottom edge, or stretches it with the width or
// height, by a percentage of the change.
#pragma once
#include <string>
#include <vector>

#include "host/Export.h"
#include "mfc/Dialog.h"

// How a control follows the dialog's size (SetControlProperty).
#define QDUI_MOVEX 1
#define QDUI_MOVEY 2
#define QDUI_ELASTICX 16
#define QDUI_ELASTICY 32

struct DLGCTLINFO {
  UINT controlId;
  int kind;
  int percent;
};
typedef DLGCTLINFO* PDLGCTLINFO;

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

  void SetDialogName(const wchar_t* name) { m_dialogName = name ? name : L""; }
  // The name, or the run-time class name when none was set.
  std::wstring GetDialogName() const;

  // The dialog's own remembered values, kept by the host between runs
  // (under the product's key, per dialog name). Get: false when the value
  // was never set.
  bool GetDialogData(const wchar_t* name, DWORD& value) const;
  bool SetDialogData(const wchar_t* name, DWORD value);
  bool GetDialogData(const wchar_t* name, std::wstring& value) const;
  // Text as a string, so that a literal 0 still picks the number.
  bool SetDialogData(const wchar_t* name, const std::wstring& value);
  // Where they are kept.
  static std::wstring dialogDataKey(const wchar_t* dialogName);

  // Entries add to those set before; the dialog's size at the first call
  // is the base of every later change.
  bool SetControlProperty(const DLGCTLINFO* entries, int count);

  std::vector<std::wstring> GetDriverNames() const override;

protected:
  bool OnInitDialog() override;
  void OnSize(UINT type, int width, int height);
  void OnDestroy();
  LRESULT OnRestorePlacement(WPARAM, LPARAM);

private:
  struct Anchor {
    UINT controlId;
    int kind;
    int percent;
    RECT rect;  // the control's rectangle at the base size
  };
  std::wstring m_dialogName;
  std::vector<Anchor> m_anchors;
  SIZE m_baseSize{0, 0};

  DECLARE_MESSAGE_MAP()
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
