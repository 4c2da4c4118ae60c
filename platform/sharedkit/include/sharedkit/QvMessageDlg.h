// The suite's message dialogs, headless: each runs modally on a template
// of its own and is answered by a dialog driver registered under its class
// name (mfc/DialogDriver.h). Controls are named to drivers by their ids in
// decimal ("1002" is the check box).
//
// CQvMessageDlg: a titled text with an optional "do not show again" check
// box, an OK button that may be disabled and a cancel button whose text the
// caller chooses.
#pragma once
#include <string>

#include "host/UiDialog.h"
#include "sharedkit/Export.h"

class QVSHAREDKIT_API CQvMessageDlg : public CQvUiDialog {
  DECLARE_DYNAMIC(CQvMessageDlg)

public:
  enum : UINT { kTemplateId = 61010, kTextId = 1001, kCheckId = 1002 };

  // The resource module is not needed: the template is the kit's own.
  explicit CQvMessageDlg(CWnd* parent = nullptr, HINSTANCE resources = nullptr);

  void SetWindowSize(int width, int height);
  void SetTitle(const wchar_t* title);
  void SetOKEnable(int enable);
  // The symbol drawn beside the text (0 none) and whether it is drawn.
  void SetDrawIcon(int icon, int draw);
  void SetCheckEnable(int enable);
  void SetCheckText(const wchar_t* text);
  // Appends text to the body; newLine starts it on a line of its own.
  void AddText(const wchar_t* text, int newLine, int bold);
  void SetCancelText(const wchar_t* text);

  // The check box as the dialog was closed.
  bool GetCheckState() const { return m_checked; }
  const std::wstring& GetText() const { return m_text; }

protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

private:
  void keepCheckState();

  int m_width = 0, m_height = 0;
  std::wstring m_title, m_text, m_checkText, m_cancelText;
  bool m_okEnabled = true, m_checkEnabled = false, m_checked = false;
  int m_icon = 0;
};
