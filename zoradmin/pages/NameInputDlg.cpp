/*
 * Runs a modal prompt that copies the edit box into a member at each change, so that AskName can
 * still read the name after the dialog has ended.
 */
#include "pages/NameInputDlg.h"

BEGIN_MESSAGE_MAP(CNameInputDlg, CBaseDialog)
  ON_EN_CHANGE(kNameEdit, OnNameChanged)
END_MESSAGE_MAP()

CNameInputDlg::CNameInputDlg(const std::wstring& title, const std::wstring& prompt)
    : CBaseDialog(kTemplateId), m_title(title), m_prompt(prompt) {}

bool CNameInputDlg::OnInitDialog() {
  CBaseDialog::OnInitDialog();
  SetWindowText(m_title.c_str());
  SetDlgItemText(kPrompt, m_prompt.c_str());
  m_edit.SubclassDlgItem(kNameEdit, this);
  m_edit.SetWindowText(L"");
  // Disables OK for the empty box.
  OnNameChanged();
  m_edit.SetFocus();
  // False tells Windows that the focus was already set here.
  return false;
}

void CNameInputDlg::OnNameChanged() {
  name = m_edit.GetWindowText();
  ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), !name.empty());
}

bool AskName(const std::wstring& title, const std::wstring& prompt, std::wstring& name) {
  CNameInputDlg dialog(title, prompt);
  if (dialog.DoModal() != IDOK)
    return false;
  name = dialog.name;
  return true;
}
