// LOFT's settings dialog: the surface-normal mode, the draft angles and
// magnitudes of the end sections, the closed option and a preview switch.
// Every change goes to the running command at once, which rebuilds its
// result, so the drawing shows the effect while the dialog is open. Of the
// LOFT variables only LOFTMAG1 and LOFTMAG2 are written.
#pragma once
#include "mfc/Controls.h"
#include "oda/DbLoftOptions.h"
#include "sharedkit/QvUiCmdDialog.h"

class CQvLoftCmd;

class CQvLoftParamSetDlg : public CQvUiCmdDialog {
  DECLARE_DYNAMIC(CQvLoftParamSetDlg)

public:
  enum : UINT {
    kTemplateId = 2500,
    kNormalCombo = 2501,
    kDraftAngles = 2502,
    kStartAngle = 2503,
    kEndAngle = 2504,
    kStartMagnitude = 2505,
    kEndMagnitude = 2506,
    kPreview = 2507,
    kClosed = 2508,
    kRuled = 2509,
    kSmoothFit = 2510,
    kNormalTo = 2511
  };

  // command may be null: the dialog then only edits its own copy.
  CQvLoftParamSetDlg(CWnd* parent, HINSTANCE resources, CQvLoftCmd* command);

  const OdDbLoftOptions& options() const { return m_options; }
  bool PreTranslateMessage(MSG* message) override;

protected:
  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* exchange) override;

private:
  void applyOptions();
  void chooseRadio(CButton& chosen);
  void enableEdits(bool enable);

  void onRuled();
  void onSmoothFit();
  void onNormalTo();
  void onDraftAngles();
  void onClosed();
  int onPreview();
  void onOkButton();
  void onStartAngleChanged();
  void onEndAngleChanged();
  void onStartMagnitudeChanged();
  void onEndMagnitudeChanged();
  LRESULT onCloseWindow(WPARAM, LPARAM);
  // A typed angle or magnitude: applied, or refused with a message and the
  // focus back in the edit.
  void angleChanged(CEdit& edit, bool start);
  void magnitudeChanged(CEdit& edit, bool start);
  void refuse(CEdit& edit, unsigned messageId, const wchar_t* defaultText);

  CComboBox m_normalCombo;
  CEdit m_startAngleEdit, m_endAngleEdit, m_startMagnitudeEdit, m_endMagnitudeEdit;
  CButton m_closedCheck, m_previewCheck;
  CButton m_ruledRadio, m_smoothFitRadio, m_normalToRadio, m_draftAnglesRadio;
  CQvLoftCmd* m_command;
  bool m_closing = false;
  OdDbLoftOptions m_options;

  DECLARE_MESSAGE_MAP()
};
