/*
 * Lets a dialog paint its client area and its static controls with one solid brush, and falls back
 * to CDialog whenever no brush is set.
 */
#include "mfc/DialogEx.h"

IMPLEMENT_DYNAMIC(CDialogEx, CDialog)

BEGIN_MESSAGE_MAP(CDialogEx, CDialog)
  ON_WM_ERASEBKGND()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

void CDialogEx::SetBackgroundColor(COLORREF color, bool repaint) {
  // The old brush has to go first, because CGdiObject::Attach refuses a new handle while one is
  // held. CLR_INVALID therefore leaves the dialog with no brush.
  m_backgroundBrush.DeleteObject();
  m_backgroundColor = color;
  if (color != CLR_INVALID)
    m_backgroundBrush.CreateSolidBrush(color);
  if (repaint && m_hWnd)
    Invalidate();
}

bool CDialogEx::OnEraseBkgnd(HDC dc) {
  if (!m_backgroundBrush.GetSafeHandle())
    return CDialog::OnEraseBkgnd(dc);
  RECT client;
  GetClientRect(&client);
  ::FillRect(dc, &client, m_backgroundBrush);
  return true;
}

HBRUSH CDialogEx::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
  if (kind == CTLCOLOR_STATIC && m_backgroundBrush.GetSafeHandle()) {
    dc->SetBkMode(TRANSPARENT);
    return m_backgroundBrush;
  }
  return CDialog::OnCtlColor(dc, control, kind);
}
