/*
 * Shows a message with an optional check box and adjustable buttons. The setters and AddText
 * merely store what they are given, and OnInitDialog carries it to the controls, so they have to
 * be called before the dialog opens. OK and Cancel both save the state of the check box before the
 * base class closes the dialog, so it can still be asked for afterwards.
 */
#include "sharedkit/QvMessageDlg.h"

#include "DialogTexts.h"
#include "win/Controls.h"

IMPLEMENT_DYNAMIC(CQvMessageDlg, CQvUiDialog)

CQvMessageDlg::CQvMessageDlg(CWnd* parent, HINSTANCE) : CQvUiDialog(kTemplateId, parent) {}

void CQvMessageDlg::SetWindowSize(int width, int height) {
  m_width = width;
  m_height = height;
}

void CQvMessageDlg::SetTitle(const wchar_t* title) { m_title = title ? title : L""; }
// With zero, OnInitDialog hides the OK button as well as disabling it.
void CQvMessageDlg::SetOKEnable(int enable) { m_okEnabled = enable != 0; }
void CQvMessageDlg::SetDrawIcon(int icon, int draw) { m_icon = draw ? icon : 0; }
void CQvMessageDlg::SetCheckEnable(int enable) { m_checkEnabled = enable != 0; }
void CQvMessageDlg::SetCheckText(const wchar_t* text) { m_checkText = text ? text : L""; }
void CQvMessageDlg::SetCancelText(const wchar_t* text) { m_cancelText = text ? text : L""; }

// A line break goes between texts and not before the first: "A" and then "B" with newLine set give
// "A\nB".
void CQvMessageDlg::AddText(const wchar_t* text, int newLine, int) {
  if (newLine && !m_text.empty())
    m_text += L"\n";
  m_text += text ? text : L"";
}

bool CQvMessageDlg::OnInitDialog() {
  CQvUiDialog::OnInitDialog();
  SetWindowText(m_title.c_str());
  // Both sizes must be positive, or the template's size stays.
  if (m_width > 0 && m_height > 0)
    SetWindowPos(nullptr, 0, 0, m_width, m_height, SWP_NOMOVE | SWP_NOZORDER);
  ::SetWindowTextW(::GetDlgItem(m_hWnd, kTextId), m_text.c_str());
  // A check box that is not enabled gets an empty text, which hides it; so does an enabled one
  // without a text.
  qvsharedkit::showText(*this, kCheckId, m_checkEnabled ? m_checkText : std::wstring());
  ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), m_okEnabled);
  ::ShowWindow(::GetDlgItem(m_hWnd, IDOK), m_okEnabled ? SW_SHOW : SW_HIDE);
  // Without a text of its own the button keeps the template's "Cancel".
  if (!m_cancelText.empty())
    ::SetWindowTextW(::GetDlgItem(m_hWnd, IDCANCEL), m_cancelText.c_str());
  return true;
}

// Reads the control itself, so it must run while the window exists. A check box that is not
// enabled counts as unchecked.
void CQvMessageDlg::keepCheckState() {
  m_checked = m_checkEnabled && ::IsDlgButtonChecked(m_hWnd, kCheckId) == BST_CHECKED;
}

void CQvMessageDlg::OnOK() {
  keepCheckState();
  CQvUiDialog::OnOK();
}

void CQvMessageDlg::OnCancel() {
  keepCheckState();
  CQvUiDialog::OnCancel();
}
