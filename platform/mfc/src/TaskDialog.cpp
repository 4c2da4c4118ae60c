/*
 * Builds a task dialog on top of CDialog: a fixed template supplies the text areas and the check
 * box, and OnInitDialog adds the command links and common buttons at run time. Texts, options and
 * links must be set before DoModal, since OnInitDialog reads them once. OnCommand ends the dialog
 * with the id of the chosen button and keeps m_verified in step with the check box.
 */
#include "mfc/TaskDialog.h"

#include "mfc/ExtensionModule.h"
#include "win/Controls.h"
#include "win/Module.h"
#include "win/Text.h"

IMPLEMENT_DYNAMIC(CTaskDialog, CDialog)

namespace {

constexpr uint32_t kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
const QvResControl kControls[] = {
    {CTaskDialog::kInstructionId, L"Static", L"", 10, 10, 380, 40, 0},
    {CTaskDialog::kContentId, L"Static", L"", 10, 50, 380, 60, 0},
    {CTaskDialog::kVerificationId, L"Button", L"", 10, 300, 300, 20, kCheck},
    {CTaskDialog::kFooterId, L"Static", L"", 10, 325, 380, 40, 0},
};
const QvResDialog kTemplates[] = {{CTaskDialog::kTemplateId, L"", 0, 0, 400, 400, kControls, 4,
                                   WS_CAPTION | WS_SYSMENU | DS_MODALFRAME}};
const QvResDialogTable kTable{kTemplates, 1};

// The template is the MFC library's own, found whatever module is current.
const CTemplateRegistration registration(kTable);

struct CommonButton {
  int flag;
  int id;
  const wchar_t* caption;
};
// The order matters: OnInitDialog places the shown buttons from right to left in this order, so OK
// comes out rightmost.
const CommonButton kCommonButtons[] = {
    {TDCBF_OK_BUTTON, IDOK, L"OK"},        {TDCBF_YES_BUTTON, 6, L"Yes"},  {TDCBF_NO_BUTTON, 7, L"No"},
    {TDCBF_CANCEL_BUTTON, IDCANCEL, L"Cancel"}, {TDCBF_CLOSE_BUTTON, 8, L"Close"},
};

// An empty text hides its control, so a dialog without verification text, for instance, shows no
// check box.
void showText(HWND dialog, int id, const std::wstring& text) {
  HWND control = ::GetDlgItem(dialog, id);
  ::SetWindowTextW(control, text.c_str());
  ::ShowWindow(control, text.empty() ? SW_HIDE : SW_SHOW);
}

}  // namespace

CTaskDialog::CTaskDialog(const wchar_t* content, const wchar_t* instruction, const wchar_t* title, int commonButtons,
                         int options)
    : CDialog(kTemplateId),
      m_title(title ? title : L""),
      m_instruction(instruction ? instruction : L""),
      m_content(content ? content : L""),
      m_options(options),
      m_commonButtons(commonButtons) {}

void CTaskDialog::AddCommandControl(int id, const wchar_t* caption, bool enabled) {
  m_links.push_back({id, caption ? caption : L"", enabled});
}

INT_PTR CTaskDialog::DoModal(HWND owner) {
  m_pParentWnd = CWnd::FromHandle(owner);
  if (owner && !m_pParentWnd) {
    // An owner no object holds: a temporary object stands for it.
    CWnd temporary;
    temporary.Attach(owner);
    m_pParentWnd = &temporary;
    INT_PTR result = CDialog::DoModal();
    // Detached before it goes out of scope, so that the end of the temporary leaves the owner's
    // window alone. The parent pointer is cleared because it would otherwise refer to a dead
    // object.
    temporary.Detach();
    m_pParentWnd = nullptr;
    return result;
  }
  return CDialog::DoModal();
}

std::vector<std::wstring> CTaskDialog::GetDriverNames() const {
  std::vector<std::wstring> names{L"CTaskDialog"};
  if (!m_title.empty())
    names.push_back(m_title);
  return names;
}

bool CTaskDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(m_title.c_str());
  showText(m_hWnd, kInstructionId, m_instruction);
  showText(m_hWnd, kContentId, m_content);
  showText(m_hWnd, kFooterId, m_footer);
  showText(m_hWnd, kVerificationId, m_verificationText);
  CheckDlgButton(kVerificationId, m_verified ? BST_CHECKED : BST_UNCHECKED);
  // Links are 40 high and placed every 45, which leaves 5 between them: three links start at 115,
  // 160 and 205.
  int top = 115;
  for (const CommandLink& link : m_links) {
    // For a child window the menu argument is its control id, which comes back as LOWORD(wParam)
    // in OnCommand.
    HWND button = ::CreateWindowExW(0, L"Button", link.caption.c_str(),
                                    WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                                        (link.id == m_defaultCommand ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                                    20, top, 360, 40, m_hWnd,
                                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(link.id)), nullptr, nullptr);
    ::EnableWindow(button, link.enabled);
    top += 45;
  }
  // Each shown button moves the next one 85 to the left, its width of 75 plus a gap of 10. OK and
  // Cancel together land at 315 and 230; buttons not asked for take no space.
  int left = 315;
  for (const CommonButton& button : kCommonButtons) {
    if (!(m_commonButtons & button.flag))
      continue;
    ::CreateWindowExW(0, L"Button", button.caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP, left, 370, 75, 24, m_hWnd,
                      reinterpret_cast<HMENU>(static_cast<uintptr_t>(button.id)), nullptr, nullptr);
    left -= 85;
  }
  return true;
}

bool CTaskDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  // Read on every command and before any EndDialog here, so the value outlasts the controls
  // whichever button closes the dialog.
  m_verified = IsDlgButtonChecked(kVerificationId) == BST_CHECKED;
  // The box toggles itself through BS_AUTOCHECKBOX, so its click needs nothing beyond the line
  // above.
  if (id == static_cast<int>(kVerificationId))
    return true;
  if (id == IDCANCEL) {
    // Escape and the close box cancel only when the options allow it or a
    // Cancel button is shown.
    if ((m_options & TDF_ALLOW_DIALOG_CANCELLATION) || (m_commonButtons & TDCBF_CANCEL_BUTTON))
      EndDialog(IDCANCEL);
    // Returns true even when cancelling is not allowed, so IDCANCEL does not reach
    // CDialog::OnCommand.
    return true;
  }
  for (const CommandLink& link : m_links)
    if (link.id == id) {
      EndDialog(id);
      return true;
    }
  for (const CommonButton& button : kCommonButtons)
    if (button.id == id && (m_commonButtons & button.flag)) {
      EndDialog(id);
      return true;
    }
  return CDialog::OnCommand(wParam, lParam);
}
