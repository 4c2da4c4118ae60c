/*
 * Gives dialogs one white surface: OnInitDialog makes the brush that OnCtlColor later hands to
 * static and button controls, while OnEraseBkgnd fills the client area with the same colour by
 * itself.
 */
#include "core/AcUiDialogEx.h"

#include <cwchar>

IMPLEMENT_DYNAMIC(CAcUiDialogEx, CQvUiDialog)

BEGIN_MESSAGE_MAP(CAcUiDialogEx, CQvUiDialog)
  ON_WM_ERASEBKGND()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

const COLORREF kWhite = 0xFFFFFF;

// Goes by window class, so push buttons count too.
bool isButtonOrStatic(HWND control) {
  wchar_t name[64] = L"";
  GetClassNameW(control, name, 64);
  return wcscasecmp(name, L"Button") == 0 || wcscasecmp(name, L"Static") == 0;
}

}  // namespace

bool CAcUiDialogEx::OnInitDialog() {
  CQvUiDialog::OnInitDialog();
  background.DeleteObject();
  background.CreateSolidBrush(kWhite);
  return true;
}

bool CAcUiDialogEx::OnEraseBkgnd(HDC dc) {
  RECT client;
  GetClientRect(&client);
  CDC(dc).FillSolidRect(&client, kWhite);
  return true;
}

HBRUSH CAcUiDialogEx::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
  HWND window = control ? control->m_hWnd : nullptr;
  if (kind == CTLCOLOR_STATIC && window && isButtonOrStatic(window)) {
    dc->SetBkMode(TRANSPARENT);
    // Until OnInitDialog has made the brush, the hollow stock brush stands in and paints nothing.
    HGDIOBJ brush = background.GetSafeHandle();
    return static_cast<HBRUSH>(brush ? brush : GetStockObject(NULL_BRUSH));
  }
  return CQvUiDialog::OnCtlColor(dc, control, kind);
}
