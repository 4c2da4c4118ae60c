/*
 * Shows a modal message whose look is set through public fields. The caller fills the fields and
 * then runs the dialog; OnInitDialog copies them into the controls and picks the default button
 * and the focus. While it runs, OnCommand carries the check box state back into its field.
 * showCloseMessage is the ready-made form with two lines and a single button.
 */
#include "core/MessageDlg.h"

#include "core/ResText.h"
#include "win/Controls.h"
#include "win/Gdi.h"
#include "win/Message.h"

IMPLEMENT_DYNAMIC(CQvMessageDlg, CQvUiDialog)

CQvMessageDlg::CQvMessageDlg()
    : CQvUiDialog(kTemplateId, nullptr, loadTableResModule()),
      okText(tableText(11215, L"确定").str()),
      cancelText(tableText(11216, L"取消").str()),
      textColour(GetSysColor(COLOR_WINDOWTEXT)) {}

namespace {

void setDefault(HWND dialog, int id, bool isDefault) {
  HWND button = ::GetDlgItem(dialog, id);
  if (!button)
    return;
  // Only the default-button bit changes; the other style bits are kept.
  LONG_PTR style = GetWindowLongPtrW(button, GWL_STYLE);
  SetWindowLongPtrW(button, GWL_STYLE, isDefault ? style | BS_DEFPUSHBUTTON : style & ~static_cast<LONG_PTR>(BS_DEFPUSHBUTTON));
}

// Shown by the dialog itself: the dialog is not on screen yet while it
// starts, so its controls do not count as visible to the system.
bool visible(HWND dialog, int id) {
  HWND control = ::GetDlgItem(dialog, id);
  return control && (GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE);
}

}  // namespace

// The fields are read once here, so captions and visibility must be set before DoModal; later
// changes do not reach the controls.
bool CQvMessageDlg::OnInitDialog() {
  CQvUiDialog::OnInitDialog();
  SetWindowText(caption.c_str());
  ::SetWindowTextW(::GetDlgItem(m_hWnd, IDOK), okText.c_str());
  ::SetWindowTextW(::GetDlgItem(m_hWnd, IDCANCEL), cancelText.c_str());
  ::SetWindowTextW(::GetDlgItem(m_hWnd, kCheckId), checkText.c_str());
  ::ShowWindow(::GetDlgItem(m_hWnd, kHiddenButtonId), SW_HIDE);
  ::ShowWindow(::GetDlgItem(m_hWnd, IDOK), showOk ? SW_SHOW : SW_HIDE);
  ::ShowWindow(::GetDlgItem(m_hWnd, kCheckId), showCheck ? SW_SHOW : SW_HIDE);
  ::SendMessageW(::GetDlgItem(m_hWnd, kCheckId), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  if (setDefaultButton) {
    setDefault(m_hWnd, kHiddenButtonId, false);
    // Must follow the ShowWindow calls above, since visible reads the style they set. OK is
    // preferred, then Cancel; with both hidden the result is 0 and neither button is the default.
    int chosen = visible(m_hWnd, IDOK) ? IDOK : visible(m_hWnd, IDCANCEL) ? IDCANCEL : 0;
    setDefault(m_hWnd, IDOK, chosen == IDOK);
    setDefault(m_hWnd, IDCANCEL, chosen == IDCANCEL);
    if (chosen)
      ::SetFocus(::GetDlgItem(m_hWnd, chosen));
  }
  // The last focus call wins: a ticked check box takes the focus from the default button, and
  // focusHidden takes it from both.
  if (showCheck && checked)
    ::SetFocus(::GetDlgItem(m_hWnd, kCheckId));
  if (focusHidden)
    ::SetFocus(::GetDlgItem(m_hWnd, kHiddenButtonId));
  // False tells the system that the focus was set here; true would let it move the focus to its
  // own first choice.
  return false;
}

// Reads the live buttons' style instead of the fields, so it gives 0 while no window exists.
UINT CQvMessageDlg::defaultButton() const {
  for (int id : {IDOK, IDCANCEL}) {
    HWND button = ::GetDlgItem(m_hWnd, id);
    if (button && (GetWindowLongPtrW(button, GWL_STYLE) & BS_DEFPUSHBUTTON))
      return static_cast<UINT>(id);
  }
  return 0;
}

bool CQvMessageDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kCheckId) {
    // Copied on each notification, so the answer is still there for the caller after the window is
    // gone.
    checked = IsDlgButtonChecked(kCheckId) == BST_CHECKED;
    return true;
  }
  return CQvUiDialog::OnCommand(wParam, lParam);
}

bool CQvMessageDlg::PreTranslateMessage(MSG* message) {
  // While closing is barred the Escape key does nothing; the Cancel button
  // still works.
  if (!allowClose && message && message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
    return true;
  return CQvUiDialog::PreTranslateMessage(message);
}

void showCloseMessage(const std::wstring& caption, const std::wstring& first, const std::wstring& second) {
  CQvMessageDlg dialog;
  dialog.caption = caption;
  dialog.lines.push_back({first, dialog.emphasisColour, 1});
  dialog.lines.push_back({second, dialog.textColour, 0});
  dialog.iconKind = 0;
  // With OK hidden, OnInitDialog makes the Cancel button, here relabelled as Close, the default
  // and gives it the focus, so Return presses it.
  dialog.showOk = 0;
  dialog.textLeft = 10;
  dialog.cancelText = tableText(10604, L"&Close").str();
  dialog.DoModal();
}
