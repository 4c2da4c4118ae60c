#include "mfc/Dialog.h"

#include "mfc/App.h"
#include "mfc/DialogDriver.h"
#include "res/DialogTemplate.h"
#include "win/Text.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent, HINSTANCE resources)
    : m_nIDTemplate(templateId), m_pParentWnd(parent), m_resources(resources) {}

INT_PTR CDialog::DoModal() {
  HINSTANCE resources = m_resources ? m_resources : AfxGetResourceHandle();
  const QvResDialog* dialogTemplate = qvresFindDialog(resources, m_nIDTemplate);
  if (!dialogTemplate)
    return -1;
  m_ended = false;
  m_result = -1;
  HWND window = ::CreateWindowExW(0, L"#32770", dialogTemplate->caption, WS_POPUP, dialogTemplate->x,
                                  dialogTemplate->y, dialogTemplate->width, dialogTemplate->height,
                                  m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr, nullptr, resources, nullptr);
  if (!window || !SubclassWindow(window))
    return -1;
  for (size_t i = 0; i < dialogTemplate->controlCount; ++i) {
    const QvResControl& control = dialogTemplate->controls[i];
    ::CreateWindowExW(0, control.className, control.text, WS_CHILD | WS_VISIBLE | control.style, control.x,
                      control.y, control.width, control.height, window,
                      reinterpret_cast<HMENU>(static_cast<uintptr_t>(control.id)), resources, nullptr);
  }
  SendMessage(WM_INITDIALOG);
  if (!m_ended) {
    ShowWindow(SW_SHOW);
    qvmfc::pumpMessages();
  }
  if (!m_ended) {
    if (qvmfc::DialogDriver driver = qvmfc::findDialogDriver(*this)) {
      driver(*this);
    } else {
      qvmfc::notice(L"\nNo driver answers the dialog " + std::to_wstring(m_nIDTemplate) + L" (" +
                    qvwin::wide(GetRuntimeClass()->m_lpszClassName) + L"): cancelled.");
    }
  }
  if (!m_ended)
    EndDialog(IDCANCEL);
  DestroyWindow();
  return m_result;
}

void CDialog::EndDialog(INT_PTR result) {
  m_result = result;
  m_ended = true;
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
