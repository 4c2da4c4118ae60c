// VPOINT: the view direction chosen in a dialog, as two angles typed or
// clicked on a compass and a half dial, measured in the world or in the
// current UCS (WORLDVIEW). OK sets the view and zooms to the extents.
#pragma once
#include <memory>

#include "host/UiDialog.h"
#include "mfc/Controls.h"
#include "transforms/ViewAnglePicture.h"
#include "transforms/ViewPointData.h"
#include "verbhub3d/RxCommand.h"

class CDdvPointDlg : public CQvUiDialog {
  DECLARE_DYNAMIC(CDdvPointDlg)

public:
  enum : UINT { kTemplateId = 7010 };

  CDdvPointDlg();

  CViewAnglePicture& picture() { return m_picture; }

  void OnLButtonDown(UINT flags, CPoint point);
  void OnPaint();

protected:
  void DoDataExchange(CDataExchange* exchange) override;
  bool OnInitDialog() override;
  void OnOK() override;

private:
  void onPlanView();
  void onKillFocusXYAngle();
  void onKillFocusElevation();
  // The angle of an edit the focus left: when valid, its text in one
  // decimal and the message line cleared if the other angle is valid too;
  // else the refusal in the message line.
  bool acceptEditedAngle(CEdit& edit, double lowest, double highest, int& valid, int otherValid,
                         const wchar_t* refusal, double& value);
  void setMessage(const wchar_t* text) { m_message.SetWindowText(text); }
  void paintPicture();

  CEdit m_xyAngle, m_elevation;
  CButton m_world, m_ucs;
  CStatic m_pictureFrame, m_message;
  CViewAnglePicture m_picture;
  std::unique_ptr<sViewPointData> m_data = std::make_unique<sViewPointData>();
  int m_xyAngleValid = 1, m_elevationValid = 1;

  DECLARE_MESSAGE_MAP()
};

class CDdvPointCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"VPointCmd"; }
  int execute() override;
};
