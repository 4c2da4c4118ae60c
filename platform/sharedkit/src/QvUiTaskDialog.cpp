/*
 * Builds a task dialog from ordinary buttons: an instruction, content text, a verification check
 * box, common buttons chosen by flags, and command links with ids from the caller. The setters and
 * AddCommandControl collect the contents before DoModal, and OnInitDialog creates the controls.
 * OnCommand ends the dialog with the id of the button or link clicked, so that id is the modal
 * result.
 */
#include "sharedkit/QvUiTaskDialog.h"

#include "DialogTexts.h"
#include "win/Controls.h"

IMPLEMENT_DYNAMIC(CQvUiTaskDialog, CQvUiDialog)

namespace {

struct CommonButton {
  int flag;
  int id;
  const wchar_t* caption;
};
// The order here is the order of placement, starting from the right edge.
const CommonButton kCommonButtons[] = {
    {TDCBF_OK_BUTTON, IDOK, L"OK"},
    {TDCBF_YES_BUTTON, IDYES, L"Yes"},
    {TDCBF_NO_BUTTON, IDNO, L"No"},
    {TDCBF_CANCEL_BUTTON, IDCANCEL, L"Cancel"},
    {TDCBF_CLOSE_BUTTON, IDCLOSE, L"Close"},
};

}  // namespace

CQvUiTaskDialog::CQvUiTaskDialog() : CQvUiDialog(kTemplateId) {}

void CQvUiTaskDialog::SetMainInstruction(const wchar_t* text) { m_instruction = text ? text : L""; }
void CQvUiTaskDialog::SetContent(const wchar_t* text) { m_content = text ? text : L""; }
void CQvUiTaskDialog::SetWindowTitle(const wchar_t* text) { m_title = text ? text : L""; }
void CQvUiTaskDialog::SetCommonButtons(int buttons) { m_buttons = buttons; }
void CQvUiTaskDialog::SetOptions(int options) { m_options = options; }
void CQvUiTaskDialog::SetWidth(int width) { m_width = width; }
void CQvUiTaskDialog::SetVerificationCheckboxText(const wchar_t* text) { m_verificationText = text ? text : L""; }
// m_verified holds the initial tick, and OnCommand later overwrites it with the user's choice.
void CQvUiTaskDialog::SetVerificationCheckbox(bool checked) { m_verified = checked; }

// The id must fit in 16 bits, because OnCommand compares it with the low word of wParam.
void CQvUiTaskDialog::AddCommandControl(int id, const wchar_t* text, const wchar_t* note) {
  m_links.push_back({id, text ? text : L"", note ? note : L""});
}

INT_PTR CQvUiTaskDialog::DoModal(HWND owner) {
  m_pParentWnd = CWnd::FromHandle(owner);
  return DoModal();
}

bool CQvUiTaskDialog::OnInitDialog() {
  CQvUiDialog::OnInitDialog();
  qvsharedkit::setCaptionAndWidth(*this, m_title, m_width);
  ::SetWindowTextW(::GetDlgItem(m_hWnd, kInstructionId), m_instruction.c_str());
  ::SetWindowTextW(::GetDlgItem(m_hWnd, kContentId), m_content.c_str());
  qvsharedkit::showText(*this, kVerificationId, m_verificationText);
  ::SendMessageW(::GetDlgItem(m_hWnd, kVerificationId), BM_SETCHECK, m_verified ? BST_CHECKED : BST_UNCHECKED, 0);
  // Buttons are 75 wide and placed right to left in steps of 85. With Yes, No and Cancel asked
  // for, Yes is at 315, No at 230 and Cancel at 145; flags not set leave no gap.
  int left = 315;
  for (const CommonButton& button : kCommonButtons) {
    if (!(m_buttons & button.flag))
      continue;
    ::CreateWindowExW(0, L"Button", button.caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP, left, 166, 75, 24, m_hWnd,
                      reinterpret_cast<HMENU>(static_cast<uintptr_t>(button.id)), nullptr, nullptr);
    left -= 85;
  }
  int top = 60;
  for (const CommandLink& link : m_links) {
    std::wstring caption = link.note.empty() ? link.text : link.text + L"\n" + link.note;
    ::CreateWindowExW(0, L"Button", caption.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP, 20, top, 360, 40, m_hWnd,
                      reinterpret_cast<HMENU>(static_cast<uintptr_t>(link.id)), nullptr, nullptr);
    top += 45;
  }
  return true;
}

bool CQvUiTaskDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  // Read on each command, before any EndDialog, so the final tick survives the closing of the
  // window.
  m_verified = ::IsDlgButtonChecked(m_hWnd, kVerificationId) == BST_CHECKED;
  // A cancel that neither a Cancel button nor TDF_ALLOW_DIALOG_CANCELLATION permits is swallowed
  // here, so the base class never sees it and the dialog stays open.
  if (id == IDCANCEL && !(m_buttons & TDCBF_CANCEL_BUTTON) && !(m_options & TDF_ALLOW_DIALOG_CANCELLATION))
    return true;
  for (const CommonButton& button : kCommonButtons)
    if (id == button.id && (m_buttons & button.flag || id == IDCANCEL)) {
      EndDialog(id);
      return true;
    }
  for (const CommandLink& link : m_links)
    if (id == link.id) {
      EndDialog(id);
      return true;
    }
  return CQvUiDialog::OnCommand(wParam, lParam);
}
