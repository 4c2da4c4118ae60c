/*
 * Lets the user choose a view direction as two angles in degrees, in a modal dialog with a
 * clickable picture and two edits. A click changes the picture's chosen angle and rewrites the
 * matching edit; leaving an edit sends a valid number the other way. OnOK goes by the edit texts,
 * not the picture, and hands the angles to m_data to be applied. The command swaps the resource
 * handle for the time the dialog runs.
 */
#include "transforms/VPointDialog.h"

#include <cwchar>
#include <string>

#include "core/ResString.h"
#include "host/EdInput.h"
#include "host/Format.h"
#include "mfc/App.h"
#include "mfc/DataExchange.h"
#include "mfc/Dc.h"
#include "sharedkit/tvutads.h"
#include "transforms/VPointCmd.h"
#include "verbhub3d/ResourceHandle.h"

IMPLEMENT_DYNAMIC(CDdvPointDlg, CQvUiDialog)

BEGIN_MESSAGE_MAP(CDdvPointDlg, CQvUiDialog)
  ON_BN_CLICKED(1017, onPlanView)
  ON_WM_LBUTTONDOWN()
  ON_WM_PAINT()
  ON_CONTROL(EN_KILLFOCUS, 1004, onKillFocusXYAngle)
  ON_CONTROL(EN_KILLFOCUS, 1005, onKillFocusElevation)
END_MESSAGE_MAP()

RXCOMMAND_DEFINE_DESC(CDdvPointCmd)

namespace {

// 360 is the same direction as 0, so the accepted range stops just short of it.
const double kLargestXyAngle = 359.999999;

std::wstring oneDecimal(double value) {
  wchar_t text[64];
  std::swprintf(text, 64, L"%.1lf", value);
  return text;
}

// The angle typed in the edit, when it is a number within the range.
bool angleIn(const CEdit& edit, double lowest, double highest, double& value) {
  // The parse writes value before the range is checked, so callers must use it only when the
  // result is true.
  return qvdbDisToF(edit.GetWindowText().c_str(), 2, &value) == RTNORM && value >= lowest && value <= highest;
}

const wchar_t* invalidXyAngleText() {
  static const ResText text = loadResString(7014, L"相对于 X 轴的角度无效。");
  return text.text();
}

const wchar_t* invalidElevationText() {
  static const ResText text = loadResString(7015, L"相对于 XY 平面的角度无效。");
  return text.text();
}

}  // namespace

CDdvPointDlg::CDdvPointDlg() : CQvUiDialog(kTemplateId, nullptr, g_ResourceHandle()) {}

void CDdvPointDlg::DoDataExchange(CDataExchange* exchange) {
  DDX_Control(exchange, 1004, m_xyAngle);
  DDX_Control(exchange, 1012, m_world);
  DDX_Control(exchange, 1002, m_ucs);
  DDX_Control(exchange, 1005, m_elevation);
  DDX_Control(exchange, 7011, m_pictureFrame);
  DDX_Control(exchange, 1018, m_message);
}

bool CDdvPointDlg::OnInitDialog() {
  // Comes first because the controls must be attached through DoDataExchange before they are used
  // below.
  CQvUiDialog::OnInitDialog();
  CRect world, ucs, caption;
  m_world.GetWindowRect(&world);
  m_ucs.GetWindowRect(&ucs);
  ::GetWindowRect(::GetDlgItem(m_hWnd, 1016), &caption);
  ScreenToClient(&world);
  ScreenToClient(&ucs);
  ScreenToClient(&caption);
  // The picture spans from the left of the world button to the right of the UCS button, and ends
  // above control 1016. The margins go through the DPI helper, and the corners were turned into
  // client coordinates first.
  m_picture.init(&m_pictureFrame, CRect(world.left, world.top + QdUiGetCtrlDPISize(20), ucs.right,
                                        caption.top - QdUiGetCtrlDPISize(10)));

  // Stays 1 when the variable cannot be read, which selects the world button.
  short worldView = 1;
  tvutads::getVar(L"WORLDVIEW", worldView);
  m_data->mode = worldView;
  m_world.SetCheck(worldView == 1 ? 1 : 0);
  m_ucs.SetCheck(worldView == 1 ? 0 : 1);

  OdGeVector3d viewDir;
  tvutads::getVar(L"VIEWDIR", viewDir);
  m_data->anglesFromDirection(viewDir);
  // Both pairs of angles in the picture start at the current view; the handlers below change just
  // the chosen pair.
  m_picture.setAngles(m_data->xyAngle, m_data->elevation);
  m_picture.setChosenAngles(m_data->xyAngle, m_data->elevation);
  m_xyAngle.SetWindowText(oneDecimal(m_data->xyAngle).c_str());
  m_elevation.SetWindowText(oneDecimal(m_data->elevation).c_str());
  paintPicture();
  return true;
}

void CDdvPointDlg::paintPicture() {
  CClientDC dc(this);
  m_picture.paint(dc.m_hDC);
}

void CDdvPointDlg::OnPaint() {
  // A paint message needs a CPaintDC, which validates the update region; with the CClientDC of
  // paintPicture the message would keep coming back.
  CPaintDC dc(this);
  m_picture.paint(dc.m_hDC);
}

void CDdvPointDlg::OnLButtonDown(UINT flags, CPoint point) {
  const CRect& rect = m_picture.rect();
  // The hit tests take client coordinates, while pickAngle takes them from the picture's corner.
  const POINT inPicture{point.x - rect.left, point.y - rect.top};
  // RTNORM is neither 0 nor 1, so a click outside both dials rewrites no edit and leaves a message
  // standing.
  int picked = RTNORM;
  if (m_picture.inCompass(point))
    picked = m_picture.pickAngle(inPicture, 0);
  else if (m_picture.inHalfDial(point))
    picked = m_picture.pickAngle(inPicture, 1);
  double xy = 0, elevation = 0;
  m_picture.getChosenAngles(xy, elevation);
  if (picked == 0)
    m_xyAngle.SetWindowText(oneDecimal(xy).c_str());
  else if (picked == 1)
    m_elevation.SetWindowText(oneDecimal(elevation).c_str());
  Invalidate(false);
  CQvUiDialog::OnLButtonDown(flags, point);
  if (picked == 0 || picked == 1)
    setMessage(L"");
}

void CDdvPointDlg::onKillFocusXYAngle() {
  double value = 0;
  if (acceptEditedAngle(m_xyAngle, 0, kLargestXyAngle, m_xyAngleValid, m_elevationValid, invalidXyAngleText(), value)) {
    // The setter takes both angles, so the elevation already chosen is read back and passed on
    // unchanged.
    double xy = 0, elevation = 0;
    m_picture.getChosenAngles(xy, elevation);
    m_picture.setChosenAngles(value, elevation);
  }
}

void CDdvPointDlg::onKillFocusElevation() {
  double value = 0;
  if (acceptEditedAngle(m_elevation, -90, 90, m_elevationValid, m_xyAngleValid, invalidElevationText(), value)) {
    double xy = 0, elevation = 0;
    m_picture.getChosenAngles(xy, elevation);
    m_picture.setChosenAngles(xy, value);
  }
}

bool CDdvPointDlg::acceptEditedAngle(CEdit& edit, double lowest, double highest, int& valid, int otherValid,
                                     const wchar_t* refusal, double& value) {
  if (!angleIn(edit, lowest, highest, value)) {
    // The refused text stays in the edit, and the picture keeps its last angle because the callers
    // act only on true.
    valid = 0;
    setMessage(refusal);
    return false;
  }
  valid = 1;
  // A value whose one-decimal text would lie outside the range (359.95 and
  // above shows as 360.0, which OK refuses) keeps the text typed.
  const double shown = std::stod(oneDecimal(value));
  if (shown >= lowest && shown <= highest)
    edit.SetWindowText(oneDecimal(value).c_str());
  // A refusal that concerns the other edit stays visible when this one is accepted.
  if (otherValid)
    setMessage(L"");
  // This just queues a repaint, so the angle the caller sets next is in place by the time the
  // picture is drawn.
  Invalidate(false);
  return true;
}

void CDdvPointDlg::onPlanView() {
  setMessage(L"");
  // The same angles viewDirectionAngles gives for a direction straight up.
  m_xyAngle.SetWindowText(L"270.0");
  m_elevation.SetWindowText(L"90.0");
  m_picture.setChosenAngles(270, 90);
  paintPicture();
}

void CDdvPointDlg::OnOK() {
  // With a locked view the dialog closes with IDOK but stores and applies nothing; the check has
  // already told the user why.
  if (isCurrentViewportLocked()) {
    EndDialog(IDOK);
    return;
  }
  const bool world = m_world.GetCheck() == 1;
  m_data->mode = world ? 1 : 0;
  tvutads::setVar(L"WORLDVIEW", static_cast<short>(world ? 1 : 0));
  double xy = 0, elevation = 0;
  // Checked again because text refused on leaving an edit can still be there. As accepted text is
  // rewritten to one decimal, a typed 44.96 is applied as the 45.0 on show.
  if (!angleIn(m_xyAngle, 0, kLargestXyAngle, xy)) {
    setMessage(invalidXyAngleText());
    m_xyAngle.SetFocus();
    return;
  }
  if (!angleIn(m_elevation, -90, 90, elevation)) {
    setMessage(invalidElevationText());
    m_elevation.SetFocus();
    return;
  }
  short worldUcs = 1;
  // Prints the pair of notices the command line version gives; this handler itself makes no UCS
  // call.
  if (world && tvutads::getVar(L"WORLDUCS", worldUcs) == RTNORM && worldUcs == 0) {
    qvutPrintf(L"%ls", loadResString(7766, L"\n*** 切换至 WCS ***").text());
    qvutPrintf(L"%ls", loadResString(7767, L"\n*** 返回 UCS ***").text());
  }
  m_data->xyAngle = xy;
  m_data->elevation = elevation;
  m_data->apply();
  EndDialog(IDOK);
}

int CDdvPointCmd::execute() {
  // The picture's bitmap is looked up from the current resource module:
  // the modelling module's own while the dialog runs.
  HINSTANCE previous = AfxGetResourceHandle();
  AfxSetResourceHandle(g_ResourceHandle());
  CDdvPointDlg dialog;
  const INT_PTR result = dialog.DoModal();
  // Put back once the dialog has ended, so later resource lookups use the module that was current
  // before.
  AfxSetResourceHandle(previous);
  return result == IDOK ? RTNORM : RTCAN;
}
