/*
 * Keeps a copy of the loft options in step with the controls and hands the whole copy to the
 * running command after an accepted change. OnInitDialog fills both from the LOFT variables, then
 * runs the handler of the matching mode, so opening the dialog already rebuilds the result. The
 * normal and draft-angle modes and the closed option lock each other out by disabling controls.
 * Typed values are checked when an edit loses the focus, which OK forces before closing, while
 * Escape and the close button set m_closing first to skip the check.
 */
#include "loft/LoftParamSetDlg.h"

#include <cwctype>
#include <string>

#include "core/ResString.h"
#include "host/EntityName.h"
#include "host/Format.h"
#include "host/Graphics.h"
#include "loft/LoftCmd.h"
#include "mfc/DataExchange.h"
#include "mfc/DialogDriver.h"
#include "sharedkit/tvutads.h"

IMPLEMENT_DYNAMIC(CQvLoftParamSetDlg, CQvUiCmdDialog)

BEGIN_MESSAGE_MAP(CQvLoftParamSetDlg, CQvUiCmdDialog)
  ON_BN_CLICKED(CQvLoftParamSetDlg::kRuled, onRuled)
  ON_BN_CLICKED(CQvLoftParamSetDlg::kSmoothFit, onSmoothFit)
  ON_BN_CLICKED(CQvLoftParamSetDlg::kNormalTo, onNormalTo)
  ON_BN_CLICKED(CQvLoftParamSetDlg::kDraftAngles, onDraftAngles)
  ON_BN_CLICKED(CQvLoftParamSetDlg::kClosed, onClosed)
  ON_BN_CLICKED(CQvLoftParamSetDlg::kPreview, onPreview)
  ON_BN_CLICKED(IDOK, onOkButton)
  ON_CONTROL(CBN_SELCHANGE, CQvLoftParamSetDlg::kNormalCombo, onNormalTo)
  ON_CONTROL(EN_KILLFOCUS, CQvLoftParamSetDlg::kStartAngle, onStartAngleChanged)
  ON_CONTROL(EN_KILLFOCUS, CQvLoftParamSetDlg::kEndAngle, onEndAngleChanged)
  ON_CONTROL(EN_KILLFOCUS, CQvLoftParamSetDlg::kStartMagnitude, onStartMagnitudeChanged)
  ON_CONTROL(EN_KILLFOCUS, CQvLoftParamSetDlg::kEndMagnitude, onEndMagnitudeChanged)
  ON_MESSAGE(WM_CLOSE, onCloseWindow)
END_MESSAGE_MAP()

namespace {

constexpr double kFullTurn = 6.283185307179586;
// Where the preview switch is remembered between runs.
const wchar_t kPreviewKey[] = L"LoftParam_Set_dialog";

// The combo's items in order: which cross sections get normals.
const struct {
  // Row order matters twice: the combo index picks the row, and LOFTNORMALS minus 2 is that index.
  // LOFTNORMALS 3 selects item 1, hence kLastNormal; a new row in the middle would shift both.
  unsigned id;
  const wchar_t* text;
  OdDbLoftOptions::NormalOption normal;
} kNormalItems[] = {
    {2625, L"起点横截面", OdDbLoftOptions::kFirstNormal},
    {2624, L"端点横截面", OdDbLoftOptions::kLastNormal},
    {2623, L"起点和端点横截面", OdDbLoftOptions::kEndsNormal},
    {2622, L"所有横截面", OdDbLoftOptions::kAllNormal},
};

std::wstring angleText(double angle) {
  wchar_t text[256] = L"";
  qvdbAngToS(angle, -1, -1, text, 256);
  return text;
}

bool hasBlankAt(const std::wstring& text, bool leading) {
  return !text.empty() && std::iswspace(leading ? text.front() : text.back());
}

}  // namespace

CQvLoftParamSetDlg::CQvLoftParamSetDlg(CWnd* parent, HINSTANCE resources, CQvLoftCmd* command)
    : CQvUiCmdDialog(kTemplateId, parent, resources), m_command(command) {}

void CQvLoftParamSetDlg::DoDataExchange(CDataExchange* exchange) {
  DDX_Control(exchange, kNormalCombo, m_normalCombo);
  DDX_Control(exchange, kStartAngle, m_startAngleEdit);
  DDX_Control(exchange, kEndAngle, m_endAngleEdit);
  DDX_Control(exchange, kStartMagnitude, m_startMagnitudeEdit);
  DDX_Control(exchange, kEndMagnitude, m_endMagnitudeEdit);
  DDX_Control(exchange, kClosed, m_closedCheck);
  DDX_Control(exchange, kPreview, m_previewCheck);
  DDX_Control(exchange, kRuled, m_ruledRadio);
  DDX_Control(exchange, kSmoothFit, m_smoothFitRadio);
  DDX_Control(exchange, kNormalTo, m_normalToRadio);
  DDX_Control(exchange, kDraftAngles, m_draftAnglesRadio);
}

bool CQvLoftParamSetDlg::OnInitDialog() {
  CQvUiCmdDialog::OnInitDialog();
  DWORD preview = 1;
  GetDialogData(kPreviewKey, preview);
  m_previewCheck.SetCheck(preview != 0 ? BST_CHECKED : BST_UNCHECKED);

  m_options.setOptionsFromSysvars();
  short angleDirection = 0;
  // ANGDIR 1 means clockwise angles, so the draft angles are turned round: 0.5236 becomes 6.2832 -
  // 0.5236 = 5.7596. Only m_options changes; the edits below show LOFTANG1 and LOFTANG2 as they
  // are read.
  if (tvutads::getVar(L"ANGDIR", angleDirection) == RTNORM && angleDirection == 1) {
    m_options.setDraftStart(kFullTurn - m_options.draftStart());
    m_options.setDraftEnd(kFullTurn - m_options.draftEnd());
  }
  for (const auto& item : kNormalItems)
    m_normalCombo.AddString(loadResString(item.id, item.text).text());

  double startAngle = 0, endAngle = 0, startMagnitude = 0, endMagnitude = 0;
  if (tvutads::getVar(L"LOFTANG1", startAngle) != RTNORM || tvutads::getVar(L"LOFTANG2", endAngle) != RTNORM ||
      tvutads::getVar(L"LOFTMAG1", startMagnitude) != RTNORM || tvutads::getVar(L"LOFTMAG2", endMagnitude) != RTNORM)
    return false;
  m_startAngleEdit.SetWindowText(angleText(startAngle).c_str());
  m_endAngleEdit.SetWindowText(angleText(endAngle).c_str());
  wchar_t text[256] = L"";
  qvdbRToS(startMagnitude, 2, -1, text, 256);
  m_startMagnitudeEdit.SetWindowText(text);
  qvdbRToS(endMagnitude, 2, -1, text, 256);
  m_endMagnitudeEdit.SetWindowText(text);

  short param = 0, normals = 0;
  if (tvutads::getVar(L"LOFTPARAM", param) != RTNORM)
    return false;
  const bool closed = (param & 8) != 0;
  m_closedCheck.SetCheck(closed ? BST_CHECKED : BST_UNCHECKED);
  if (closed) {
    m_options.setClosed(true);
    m_normalToRadio.EnableWindow(false);
    m_draftAnglesRadio.EnableWindow(false);
  }
  if (tvutads::getVar(L"LOFTNORMALS", normals) != RTNORM)
    return false;
  // The last item, all cross sections, stands ready for a later switch to the normal mode;
  // LOFTNORMALS 2 to 5 replaces it below.
  m_normalCombo.SetCurSel(3);
  if (normals == 0) {
    chooseRadio(m_ruledRadio);
    onRuled();
  } else if (normals == 1) {
    chooseRadio(m_smoothFitRadio);
    onSmoothFit();
  } else if (normals >= 2 && normals <= 5) {
    chooseRadio(m_normalToRadio);
    m_normalCombo.SetCurSel(normals - 2);
    onNormalTo();
  } else if (normals == 6) {
    chooseRadio(m_draftAnglesRadio);
    onDraftAngles();
  }
  // applyOptions calls onPreview just with the switch on, so a remembered off state is carried out
  // here by hiding the rebuilt result.
  if (m_command && m_command->resultId().isValid())
    onPreview();
  return true;
}

// Sets all four because checking a button from code doesn't clear the others. It sends no click
// notification either, so OnInitDialog calls the mode's handler itself.
void CQvLoftParamSetDlg::chooseRadio(CButton& chosen) {
  for (CButton* radio : {&m_ruledRadio, &m_smoothFitRadio, &m_normalToRadio, &m_draftAnglesRadio})
    radio->SetCheck(radio == &chosen ? BST_CHECKED : BST_UNCHECKED);
}

void CQvLoftParamSetDlg::enableEdits(bool enable) {
  for (CEdit* edit : {&m_startAngleEdit, &m_endAngleEdit, &m_startMagnitudeEdit, &m_endMagnitudeEdit})
    edit->EnableWindow(enable);
}

// The command's options are replaced before the rebuild because rebuildResult reads them. After a
// failed rebuild onPreview is skipped; its showResult would only try the same loft again.
void CQvLoftParamSetDlg::applyOptions() {
  if (!m_command)
    return;
  m_command->options() = m_options;
  if (m_command->rebuildResult() == RTNORM && m_previewCheck.GetCheck() == BST_CHECKED)
    onPreview();
}

void CQvLoftParamSetDlg::onRuled() {
  m_options.setNormal(OdDbLoftOptions::kNoNormal);
  m_options.setRuled(true);
  m_closedCheck.EnableWindow(true);
  m_normalCombo.EnableWindow(false);
  enableEdits(false);
  applyOptions();
}

void CQvLoftParamSetDlg::onSmoothFit() {
  m_options.setNormal(OdDbLoftOptions::kNoNormal);
  m_options.setRuled(false);
  m_closedCheck.EnableWindow(true);
  m_normalCombo.EnableWindow(false);
  enableEdits(false);
  applyOptions();
}

// Runs for the radio and for a new choice in its combo. GetCurSel gives -1 with nothing chosen, so
// the range test falls back to kNoNormal instead of reading outside the four rows.
void CQvLoftParamSetDlg::onNormalTo() {
  m_normalCombo.EnableWindow(true);
  const int item = m_normalCombo.GetCurSel();
  m_options.setNormal(item >= 0 && item < 4 ? kNormalItems[item].normal : OdDbLoftOptions::kNoNormal);
  m_options.setRuled(false);
  m_closedCheck.EnableWindow(false);
  enableEdits(false);
  applyOptions();
}

void CQvLoftParamSetDlg::onDraftAngles() {
  m_options.setNormal(OdDbLoftOptions::kUseDraftAngles);
  m_options.setRuled(false);
  m_normalCombo.EnableWindow(false);
  m_closedCheck.EnableWindow(false);
  enableEdits(true);
  applyOptions();
}

void CQvLoftParamSetDlg::onClosed() {
  const bool closed = m_closedCheck.GetCheck() == BST_CHECKED;
  m_options.setClosed(closed);
  m_draftAnglesRadio.EnableWindow(!closed);
  m_normalToRadio.EnableWindow(!closed);
  applyOptions();
}

int CQvLoftParamSetDlg::onPreview() {
  const bool shown = m_previewCheck.GetCheck() == BST_CHECKED;
  SetDialogData(kPreviewKey, shown ? 1 : 0);
  if (!m_command)
    return RTNORM;
  if (!shown)
    return m_command->setResultVisible(false);
  // Without a result showResult lofts one, so the id is read after it. The redraw is needed here,
  // while the hiding branch redraws inside setResultVisible.
  m_command->showResult();
  ads_name name;
  if (oddbGetAdsName(name, m_command->resultId()) == eOk)
    qvedRedraw(name, 1);
  return RTNORM;
}

// Moving the focus makes the edit that had it send EN_KILLFOCUS, and its handler runs before
// SetFocus returns. The last typed value is therefore applied or refused before the dialog can
// close.
void CQvLoftParamSetDlg::onOkButton() {
  const HWND ok = ::GetDlgItem(m_hWnd, IDOK);
  ::SetFocus(ok);
  // A refused edit has taken the focus back: the dialog stays open.
  if (::GetFocus() != ok)
    return;
  // Accepting shows the result even with the preview switch off.
  if (m_command)
    m_command->showResult();
  OnOK();
}

void CQvLoftParamSetDlg::onStartAngleChanged() {
  angleChanged(m_startAngleEdit, true);
}

void CQvLoftParamSetDlg::onEndAngleChanged() {
  angleChanged(m_endAngleEdit, false);
}

void CQvLoftParamSetDlg::onStartMagnitudeChanged() {
  magnitudeChanged(m_startMagnitudeEdit, true);
}

void CQvLoftParamSetDlg::onEndMagnitudeChanged() {
  magnitudeChanged(m_endMagnitudeEdit, false);
}

void CQvLoftParamSetDlg::angleChanged(CEdit& edit, bool start) {
  if (m_closing)
    return;
  const std::wstring text = edit.GetWindowText();
  double angle = 0;
  wchar_t formatted[256] = L"";
  if (hasBlankAt(text, false) || qvdbAngToF(text.c_str(), -1, &angle) != RTNORM ||
      qvdbAngToS(angle, -1, -1, formatted, 256) != RTNORM) {
    refuse(edit, 2621, L"拔模斜度无效，请输入新角度。");
    return;
  }
  edit.SetWindowText(formatted);
  // The value is read back from the formatted text, so the option equals what the edit shows: with
  // a format of whole degrees, 30.4 would become 30 and be stored as 0.5236.
  qvdbAngToF(formatted, -1, &angle);
  if (start)
    m_options.setDraftStart(angle);
  else
    m_options.setDraftEnd(angle);
  applyOptions();
}

void CQvLoftParamSetDlg::magnitudeChanged(CEdit& edit, bool start) {
  if (m_closing)
    return;
  const std::wstring text = edit.GetWindowText();
  double magnitude = 0;
  // The tests run left to right: setVar is reached only by text that converted, and a value the
  // variable rejects is refused like bad text. The option is set after both, so it follows
  // LOFTMAG1 or LOFTMAG2. Unit mode 2 is the one OnInitDialog formats with.
  if (hasBlankAt(text, true) || hasBlankAt(text, false) || qvdbDisToF(text.c_str(), 2, &magnitude) != RTNORM ||
      tvutads::setVar(start ? L"LOFTMAG1" : L"LOFTMAG2", magnitude) != RTNORM) {
    refuse(edit, 2620, L"幅值无效，请输入有效值。");
    return;
  }
  if (start)
    m_options.setDraftStartMag(magnitude);
  else
    m_options.setDraftEndMag(magnitude);
  applyOptions();
}

// The message box comes first because it takes the focus itself; selecting the whole text lets the
// next keystroke replace it.
void CQvLoftParamSetDlg::refuse(CEdit& edit, unsigned messageId, const wchar_t* defaultText) {
  MessageBoxW(nullptr, loadResString(messageId, defaultText).text(), nullptr, MB_ICONWARNING);
  edit.SetFocus();
  edit.SetSel(0, -1);
}

// Escape is caught before the dialog acts on it, so the flag is set by the time the edit loses the
// focus and half-typed text raises no message.
bool CQvLoftParamSetDlg::PreTranslateMessage(MSG* message) {
  if (message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE)
    m_closing = true;
  return CQvUiCmdDialog::PreTranslateMessage(message);
}

LRESULT CQvLoftParamSetDlg::onCloseWindow(WPARAM, LPARAM) {
  m_closing = true;
  return Default();
}
