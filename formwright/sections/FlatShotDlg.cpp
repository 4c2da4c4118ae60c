/*
 * Lets the user choose where the flat view goes and which lines it has. The destination and the
 * block to replace are edited in members, while the check boxes and file name stay in their
 * controls until OK. A change of destination or a pick runs updateControls, which enables what
 * suits the choice. OnOK validates first, then copies the choices into the caller's settings and
 * stores them in the drawing; cancelling leaves them as they were.
 */
#include "sections/FlatShotDlg.h"

#include "core/OpenObject.h"
#include "core/ResString.h"
#include "host/EdInput.h"
#include "host/EntityName.h"
#include "mfc/DataExchange.h"
#include "mfc/DialogDriver.h"
#include "oda/DbBlockReference.h"
#include "oda/DbMInsertBlock.h"
#include "oda/RxClass.h"
#include "sections/DialogControls.h"
#include "sections/FlatShotRecord.h"
#include "sections/OutputPath.h"
#include "sharedkit/tvutads.h"

IMPLEMENT_DYNAMIC(CFlatShotDlg, CQvUiCmdDialog)

BEGIN_MESSAGE_MAP(CFlatShotDlg, CQvUiCmdDialog)
  ON_BN_CLICKED(CFlatShotDlg::kInsert, onDestination)
  ON_BN_CLICKED(CFlatShotDlg::kReplace, onDestination)
  ON_BN_CLICKED(CFlatShotDlg::kExport, onDestination)
  ON_BN_CLICKED(CFlatShotDlg::kPickBlock, onPickBlock)
END_MESSAGE_MAP()

namespace {

const UINT kWarning = 48;
const UINT kStop = 16;
// 36 is 4 for Yes and No buttons plus 32 for the question icon; kNo is what the message box
// returns for No.
const UINT kQuestion = 36;
const int kNo = 7;

std::wstring message(unsigned id, const wchar_t* text) { return loadResString(id, text).text(); }

// The loaded text is itself the format, so a translation must keep its single %s for the path.
std::wstring filled(unsigned id, const wchar_t* text, const std::wstring& path) {
  wchar_t buffer[2048] = L"";
  std::swprintf(buffer, 2048, message(id, text).c_str(), path.c_str());
  return buffer;
}

}  // namespace

CFlatShotDlg::CFlatShotDlg(CWnd* parent, HINSTANCE resources, FlatShotSettings& settings)
    : CQvUiCmdDialog(kTemplateId, parent, resources),
      m_settings(settings),
      m_destination(settings.destination),
      m_replaceBlockId(settings.replaceBlockId) {}

void CFlatShotDlg::DoDataExchange(CDataExchange* exchange) {
  DDX_Control(exchange, kFileList, m_fileList);
  CQvUiCmdDialog::DoDataExchange(exchange);
}

bool CFlatShotDlg::OnInitDialog() {
  // The base call leads to DoDataExchange, which binds m_fileList; the combo box can't be used
  // before it.
  CQvUiCmdDialog::OnInitDialog();
  const UINT radios[] = {kInsert, kReplace, kExport};
  // A stored value outside 0 to 2 falls back to the first button, which keeps the array index in
  // range.
  CheckDlgButton(radios[m_destination >= 0 && m_destination <= 2 ? m_destination : 0], BST_CHECKED);
  CheckDlgButton(kShowObscured, m_settings.showObscured != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kSecondOption, m_settings.secondOption != 0 ? BST_CHECKED : BST_UNCHECKED);
  short smooth = 0;
  tvutads::getVar(L"FSSMOOTH", smooth);
  CheckDlgButton(kSmooth, smooth != 0 ? BST_CHECKED : BST_UNCHECKED);
  std::wstring path = m_settings.outputPath.c_str();
  if (m_fileList.FindStringExact(-1, path.c_str()) == CB_ERR)
    m_fileList.InsertString(0, path.c_str());
  m_fileList.SetWindowText(path.c_str());
  updateControls();
  return true;
}

void CFlatShotDlg::onDestination() {
  // With neither of the first two buttons checked, export is taken.
  m_destination = IsDlgButtonChecked(kInsert) ? 0 : IsDlgButtonChecked(kReplace) ? 1 : 2;
  updateControls();
}

void CFlatShotDlg::updateControls() {
  const bool replace = m_destination == 1;
  const bool toFile = m_destination == 2;
  const bool chosen = m_replaceBlockId.isValid();
  auto enable = [this](UINT id, bool on) { enableDlgControl(*this, id, on); };
  enable(kPickBlock, replace);
  // The sign shows only while a block is required and none has been picked.
  showDlgControl(*this, kNoBlockSign, replace && !chosen);
  enable(kBlockLabel, replace);
  enable(kBlockStatus, replace);
  enable(kFileList, toFile);
  enable(kBrowse, toFile);
  SetDlgItemText(kBlockStatus, chosen ? message(2822, L"(Block selected)").c_str()
                                      : message(2821, L"(No block selected)").c_str());
}

// The old choice is dropped at once, so giving up leaves no block and OnOK will refuse to replace.
// A good pick stores the block definition behind the reference, not the reference, since it is the
// definition's contents that get replaced.
void CFlatShotDlg::onPickBlock() {
  m_replaceBlockId = OdDbObjectId();
  for (;;) {
    ads_name picked = {0, 0};
    qv_point point = {0, 0, 0};
    const int status = qvedEntSel(message(2833, L"\nSelect block to replace: ").c_str(), picked, point);
    if (status == RTNORM) {
      OdDbObjectId id;
      oddbGetObjectId(id, picked);
      OdRxClass* kind = id.objectClass();
      // The comparison is by exact class, so arrayed inserts need their own test.
      if (kind == OdDbBlockReference::desc() || kind == OdDbMInsertBlock::desc()) {
        OdDbBlockReference* reference = nullptr;
        if (openObjectAs(reference, id, OdDb::kForRead) == eOk) {
          m_replaceBlockId = reference->blockTableRecord();
          reference->close();
          break;
        }
      }
      qvutPrintf(L"%s", message(2834, L"\nInvalid selection").c_str());
      continue;
    }
    short errorNumber = 0;
    tvutads::getVar(L"ERRNO", errorNumber);
    // A cancel ends the loop; otherwise ERRNO 7 brings the prompt back and other values end it.
    if (status != RTCAN && errorNumber == 7) {
      qvutPrintf(L"%s", message(2834, L"\nInvalid selection").c_str());
      continue;
    }
    break;
  }
  updateControls();
}

bool CFlatShotDlg::checkOutputPath(std::wstring& path) {
  switch (outputPathProblem(path, false)) {
    case OutputPathProblem::kEmpty:
      AfxMessageBox(message(2837, L"An output filename must be specified in the \"File name\" field.").c_str(),
                    kWarning);
      return false;
    case OutputPathProblem::kInvalidCharacters:
      AfxMessageBox(message(2824, L"The output filename contains invalid characters.").c_str(), kWarning);
      return false;
    case OutputPathProblem::kNoFolder:
      AfxMessageBox(message(2825, L"A path to the output file must be specified.").c_str(), kWarning);
      return false;
    case OutputPathProblem::kNoName:
      AfxMessageBox(message(2838, L"An output filename must be specified.").c_str(), kWarning);
      return false;
    case OutputPathProblem::kFolderMissing:
      AfxMessageBox(message(2826, L"The system cannot find the specified path.").c_str(), kStop);
      return false;
    case OutputPathProblem::kNone:
      break;
  }
  // Asked only once the path is otherwise usable; answering No returns to the dialog with nothing
  // changed.
  if (isExistingPath(path) &&
      AfxMessageBox(filled(6416, L"%s is already exists.\nIf replace it?", path).c_str(), kQuestion) == kNo)
    return false;
  return true;
}

void CFlatShotDlg::OnOK() {
  if (m_destination == 1 && !m_replaceBlockId.isValid()) {
    AfxMessageBox(message(2832, L"You must select a block to be replaced").c_str(), kWarning);
    return;
  }
  std::wstring path = m_fileList.GetWindowText();
  if (m_destination == 2) {
    // The path goes in by reference and is used from here on as the check left it.
    if (!checkOutputPath(path))
      return;
    if (m_fileList.FindStringExact(-1, path.c_str()) == CB_ERR)
      m_fileList.InsertString(0, path.c_str());
    m_settings.outputPath = path.c_str();
  }
  m_settings.destination = m_destination;
  m_settings.replaceBlockId = m_replaceBlockId;
  m_settings.showObscured = IsDlgButtonChecked(kShowObscured) ? 1 : 0;
  m_settings.secondOption = IsDlgButtonChecked(kSecondOption) ? 1 : 0;
  // Smoothing is a system variable and not part of the settings, so it is written separately.
  tvutads::setVar(L"FSSMOOTH", static_cast<short>(IsDlgButtonChecked(kSmooth) ? 1 : 0));
  saveFlatShotSettings(m_settings);
  CQvUiCmdDialog::OnOK();
}
