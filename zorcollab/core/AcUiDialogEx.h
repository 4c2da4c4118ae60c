// The base of the plug-in's dialogs: the host's dialog (placement, dialog
// data, anchored controls) on a white background that its labels, check
// boxes, radio buttons and group boxes share.
#pragma once
#include "host/UiDialog.h"
#include "mfc/Dc.h"

class CAcUiDialogEx : public CQvUiDialog {
  DECLARE_DYNAMIC(CAcUiDialogEx)

public:
  explicit CAcUiDialogEx(UINT templateId) : CQvUiDialog(templateId) {}

protected:
  bool OnInitDialog() override;
  bool OnEraseBkgnd(HDC dc);
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind);

  CBrush background;

  DECLARE_MESSAGE_MAP()
};
