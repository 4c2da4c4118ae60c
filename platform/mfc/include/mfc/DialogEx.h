// A dialog with a background colour of its own: it fills its client area
// with it and gives it to its static controls (labels, check boxes, radio
// buttons and group boxes) when they ask (WM_CTLCOLORSTATIC).
#pragma once
#include "mfc/Dc.h"
#include "mfc/Dialog.h"

class QVMFC_API CDialogEx : public CDialog {
  DECLARE_DYNAMIC(CDialogEx)

public:
  using CDialog::CDialog;

  void SetBackgroundColor(COLORREF color, bool repaint = true);
  // CLR_INVALID until a colour is set.
  COLORREF GetBackgroundColor() const { return m_backgroundColor; }

protected:
  bool OnEraseBkgnd(HDC dc);
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);

private:
  COLORREF m_backgroundColor = CLR_INVALID;
  CBrush m_backgroundBrush;

  DECLARE_MESSAGE_MAP()
};
