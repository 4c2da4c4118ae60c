/*
 * Exports users and departments through a spreadsheet program. OnInitDialog fetches both on the
 * dialog's thread and sizes the progress bar by them; OnBrowse and OnFormatClosed settle the
 * target path. OnOK fixes the remaining choices before the base class starts Work, which writes
 * and saves the sheets and leaves its result in m_outcome. Finished, back on the dialog's thread,
 * turns that into a message or opens the file.
 */
#include "transfer/UserExportDlg.h"

#include "app/Texts.h"
#include "mfc/Controls.h"
#include "mfc/FileDialog.h"
#include "win/Shell.h"
#include "zor/admin.h"
#include "zor/json.h"

namespace {

using namespace zoradmin;

struct Format {
  int textId;
  const wchar_t* text;
  const wchar_t* extension;
  int32_t code;
  const wchar_t* filter;
};

// The rows fill the combo box in this order, so the selected index is also the index into this
// table.
const Format kFormats[] = {
    {1119, L"Excel 文件 (*.xlsx)", L".xlsx", kFormatXlsx, L"Excel file (*.xlsx)|*.xlsx||"},
    {1120, L"Excel 97 - 2003 文件 (*.xls)", L".xls", kFormatXls, L"Excel 97-2003 file (*.xls)|*.xls||"},
    {1121, L"逗号分隔文件 (*.csv)", L".csv", kFormatCsv, L"CSV file (*.csv)|*.csv||"},
};

// An index out of range, such as the -1 of a combo box without a selection, gives the first
// format. The limit 3 must follow the number of rows in kFormats.
const Format& formatAt(int index) {
  return kFormats[index >= 0 && index < 3 ? index : 0];
}

// The path with its extension (from its last ".") made the format's.
std::wstring withExtension(const std::wstring& path, const wchar_t* extension) {
  // Only the last extension is replaced: "users.v2.xls" with ".csv" becomes "users.v2.csv", and
  // "users" becomes "users.csv".
  const size_t dot = path.find_last_of(L'.');
  return (dot == std::wstring::npos ? path : path.substr(0, dot)) + extension;
}

void saveAs(const QvDispatch& workbook, const std::wstring& path, int32_t format) {
  // The arguments go by position, so those left to the program are passed as missing instead of
  // being dropped; otherwise the 1 would move from seventh place.
  const QvVariant missing = QvVariant::missing();
  workbook.call(kXlSaveAs,
                {path, format, missing, missing, missing, missing, 1, missing, missing, missing, missing, missing});
}

}  // namespace

BEGIN_MESSAGE_MAP(CUserExportDlg, CTransferDlg)
  ON_BN_CLICKED(kBrowse, OnBrowse)
  ON_CBN_CLOSEUP(kFormat, OnFormatClosed)
END_MESSAGE_MAP()

CUserExportDlg::CUserExportDlg(gAdminSession* session) : CTransferDlg(kTemplateId, session, kProgress, kTimer) {}

CUserExportDlg::~CUserExportDlg() {
  gJsonFree(m_users);
}

bool CUserExportDlg::OnInitDialog() {
  CTransferDlg::OnInitDialog();
  m_formats.SubclassDlgItem(kFormat, this);
  for (const Format& format : kFormats)
    m_formats.AddString(text(format.textId, format.text).c_str());
  m_formats.SetCurSel(0);
  CheckDlgButton(kOpenAfter, BST_CHECKED);
  if (gAdminUserList(m_session, &m_users) != 100) {
    gJsonFree(m_users);
    // Reset so that the destructor doesn't free the same list again.
    m_users = nullptr;
  }
  int32_t root = -1;
  if (gAdminGetRootGroup(m_session, &root) == 100 && root >= 0)
    CollectGroups(m_session, root, std::wstring(), m_departments);
  // One step for each user and department: 6 users and 3 departments give 9.
  SetProgressUpper(static_cast<int>(gJsonArraySize(m_users) + m_departments.size()));
  return true;
}

void CUserExportDlg::OnBrowse() {
  const Format& format = formatAt(m_formats.GetCurSel());
  // The "+ 1" skips the dot, as the dialog wants its default extension as "xlsx", not ".xlsx".
  CFileDialog dialog(false, format.extension + 1, nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, format.filter,
                     this);
  // The dialog keeps only a pointer to the title, so the string has to live until DoModal returns.
  const std::wstring title = text(2343, L"将用户信息和部门设置导出为表格文件");
  dialog.m_ofn.lpstrTitle = title.c_str();
  if (dialog.DoModal() != IDOK)
    return;
  m_target = dialog.GetPathName();
  SetDlgItemText(kTarget, m_target.c_str());
  Enable(IDOK, !m_target.empty());
}

void CUserExportDlg::OnFormatClosed() {
  if (m_target.empty())
    return;
  m_target = withExtension(m_target, formatAt(m_formats.GetCurSel()).extension);
  SetDlgItemText(kTarget, m_target.c_str());
}

void CUserExportDlg::OnOK() {
  // A click during a run means cancel and must not change the values the worker is reading.
  if (!HasPendingWork()) {
    // What the worker writes is fixed when it starts.
    m_format = m_formats.GetCurSel();
    m_openAfter = IsDlgButtonChecked(kOpenAfter) == BST_CHECKED;
  }
  CTransferDlg::OnOK();
}

void CUserExportDlg::Save(const QvDispatch& workbook, const QvDispatch& worksheets) const {
  const Format& format = formatAt(m_format);
  if (format.code != kFormatCsv) {
    saveAs(workbook, m_target, format.code);
    return;
  }
  // A comma-separated file takes the active sheet alone.
  worksheets.getObject(kXlItem, {L"Users"}).call(kXlActivate);
  saveAs(workbook, m_target, kFormatCsv);
  worksheets.getObject(kXlItem, {L"Groups"}).call(kXlActivate);
  saveAs(workbook, GroupsCsvPath(m_target), kFormatCsv);
}

void CUserExportDlg::Work() {
  m_outcome = kSaved;
  QvDispatch application = StartSpreadsheet();
  if (!application) {
    m_outcome = kNoSpreadsheet;
    return;
  }
  QvDispatch workbook;
  try {
    workbook = QvDispatch(application.getObject(kXlWorkbooks).call(kXlAdd, {QvVariant::missing()}));
    QvDispatch worksheets = workbook.getObject(kXlWorksheets);
    WriteUserSheet(application, worksheets, m_users, m_state);
    if (!m_state.cancel)
      WriteGroupSheet(application, worksheets, m_session, m_departments, m_state);
    if (!m_state.cancel)
      m_state.counter = ProgressUpper();
    // A question from the program, such as whether to replace a file, would hold up the worker, so
    // alerts are off while saving. The inner try makes sure they are turned on again when saving
    // fails.
    application.put(kXlDisplayAlerts, QvVariant::boolean(false));
    try {
      Save(workbook, worksheets);
    } catch (const QvComError&) {
      m_outcome = kSaveFailed;
    }
    application.put(kXlDisplayAlerts, QvVariant::boolean(true));
  } catch (const QvComError&) {
    m_outcome = kSaveFailed;
  }
  // Reached after success and after a caught error alike, so the program started above doesn't
  // stay open.
  CloseAndQuit(application, workbook);
}

// Failures are reported before anything is opened, and a cancelled run opens nothing. For a
// comma-separated export the file opened is the one with the users.
void CUserExportDlg::Finished() {
  if (m_outcome == kNoSpreadsheet)
    message(text(1123, L"无法打开Excel程序，请检查系统配置!"));
  else if (m_outcome == kSaveFailed)
    message(text(1124, L"保存文件失败，指定文件可能已被其他程序打开!"));
  else if (!m_state.cancel && m_openAfter)
    ::ShellExecuteW(m_hWnd, L"open", m_target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// True means that the dialog was run, not that a file was written.
bool ExportUsers(gAdminSession* session) {
  if (!session)
    return false;
  CUserExportDlg dialog(session);
  dialog.DoModal();
  return true;
}
