/*
 * Builds a dialog and its controls from a resource template and runs it, modal or not. Create
 * makes the frame, attaches this object to it, adds the controls and then sends WM_INITDIALOG,
 * which reaches OnInitDialog through the message map. DoModal adds a message loop around Create
 * and returns the result EndDialog stored. OnOK ends the dialog only if UpdateData(true) accepts
 * the input; OnCancel skips that step.
 */
#include "mfc/Dialog.h"

#include "mfc/DialogDriver.h"
#include "mfc/ExtensionModule.h"
#include "res/DialogTemplate.h"
#include "win/Controls.h"
#include "win/Text.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

namespace {

bool isInput(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

}  // namespace

CDialog::CDialog(UINT templateId, CWnd* parent, HINSTANCE resources)
    : m_nIDTemplate(templateId), m_pParentWnd(parent), m_resources(resources) {}

bool CDialog::Create(UINT templateId, CWnd* parent) {
  m_nIDTemplate = templateId;
  m_pParentWnd = parent;
  const QvResDialog* dialogTemplate =
      m_resources ? qvresFindDialog(m_resources, templateId) : AfxFindDialogTemplate(templateId);
  if (!dialogTemplate)
    return false;
  // A template with WS_CHILD makes a child dialog (a page inside another
  // dialog); any other a pop-up.
  const bool child = (dialogTemplate->style & WS_CHILD) != 0;
  // WS_VISIBLE is held back so that the window appears only once its controls exist and
  // WM_INITDIALOG has been handled.
  HWND window = ::CreateWindowExW((dialogTemplate->style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0, L"#32770",
                                  dialogTemplate->caption,
                                  (child ? 0 : WS_POPUP) | (dialogTemplate->style & ~WS_VISIBLE),
                                  dialogTemplate->x, dialogTemplate->y, dialogTemplate->width, dialogTemplate->height,
                                  parent ? parent->m_hWnd : nullptr, nullptr, m_resources, nullptr);
  if (!window)
    return false;
  if (!SubclassWindow(window)) {
    ::DestroyWindow(window);
    return false;
  }
  for (size_t i = 0; i < dialogTemplate->controlCount; ++i) {
    const QvResControl& control = dialogTemplate->controls[i];
    ::CreateWindowExW(0, control.className, control.text, WS_CHILD | WS_VISIBLE | control.style, control.x,
                      control.y, control.width, control.height, window,
                      reinterpret_cast<HMENU>(static_cast<uintptr_t>(control.id)), m_resources, nullptr);
  }
  // A handler may destroy the window, so m_hWnd is tested again after the message. A false return
  // from OnInitDialog leaves the focus where the handler put it.
  if (SendMessage(WM_INITDIALOG) && m_hWnd)
    if (HWND first = ::GetNextDlgTabItem(m_hWnd, nullptr, FALSE))
      ::SetFocus(first);
  if (m_hWnd && (dialogTemplate->style & WS_VISIBLE))
    ShowWindow(SW_SHOW);
  return m_hWnd != nullptr;
}

INT_PTR CDialog::DoModal() {
  m_ended = false;
  m_result = -1;
  if (!Create(m_nIDTemplate, m_pParentWnd))
    return -1;
  HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  bool disableParent = parent && ::IsWindowEnabled(parent);
  if (disableParent)
    ::EnableWindow(parent, FALSE);
  // OnInitDialog may already have called EndDialog; the loop would then wait for an end that has
  // passed.
  if (!m_ended) {
    ShowWindow(SW_SHOW);
    int result = RunModalLoop();
    if (!m_ended)
      EndDialog(result);
  }
  // The parent is enabled before the dialog is destroyed, since Windows would otherwise activate
  // some other window. A parent that was disabled on entry stays so.
  if (disableParent)
    ::EnableWindow(parent, TRUE);
  DestroyWindow();
  return m_result;
}

void CDialog::EndDialog(INT_PTR result) {
  m_result = result;
  m_ended = true;
  // With neither flag set there is no loop to stop, and the stored result is enough.
  if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL))
    EndModalLoop(static_cast<int>(result));
}

bool CDialog::PreTranslateMessage(MSG* message) {
  // Only keyboard and mouse messages are offered to IsDialogMessageW, which handles Tab, arrows,
  // Enter and Esc; others go on to normal dispatch.
  return m_hWnd && isInput(message->message) && ::IsDialogMessageW(m_hWnd, message);
}

std::vector<std::wstring> CDialog::GetDriverNames() const {
  return {qvwin::wide(GetRuntimeClass()->m_lpszClassName)};
}

CWnd* CDialog::GetDriverControl(const std::wstring&) {
  return nullptr;
}

HWND CDialog::GetDriverControlWindow(const std::wstring& name) {
  CWnd* control = GetDriverControl(name);
  return control ? control->m_hWnd : nullptr;
}

bool CDialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

void CDialog::OnOK() {
  if (UpdateData(true))
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
  EndDialog(IDCANCEL);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
  return OnInitDialog();
}
