/*
 * Imports users and departments from a spreadsheet file, opening it twice. OnInitDialog opens it
 * to count the rows for the summary and the progress bar, then closes it; Work opens it again on
 * the worker thread and reads the sheets into the server. Finished shows what m_report gathered.
 */
#include "transfer/UserImportDlg.h"

#include "app/Texts.h"
#include "mfc/FileDialog.h"

namespace {

using namespace zoradmin;

// Puts the count in place of the first "%d": "包含 %d 条用户信息。" with 12 gives "包含 12 条用户信息。". A text
// without "%d" is returned as it is.
std::wstring countText(int id, const wchar_t* fallback, int32_t count) {
  const std::wstring pattern = text(id, fallback);
  const size_t at = pattern.find(L"%d");
  if (at == std::wstring::npos)
    return pattern;
  return pattern.substr(0, at) + std::to_wstring(count) + pattern.substr(at + 2);
}

// What the administrator must see once: the new accounts' passwords are
// shown here and kept nowhere.
std::wstring reportText(const ImportReport& report) {
  // Stays empty when no account was created and no row skipped, and Finished then shows no
  // message.
  std::wstring shown;
  if (!report.created.empty()) {
    shown += L"导入创建了以下帐户，初始密码只显示这一次：\n";
    for (const auto& [login, password] : report.created)
      shown += login + L"\t" + password + L"\n";
  }
  if (!report.skippedRows.empty()) {
    shown += L"部门表中以下各行的部门无法找到或创建，未导入：";
    for (size_t i = 0; i < report.skippedRows.size(); ++i)
      shown += (i ? L", " : L"") + std::to_wstring(report.skippedRows[i]);
    shown += L"\n";
  }
  return shown;
}

}  // namespace

CUserImportDlg::CUserImportDlg(gAdminSession* session, const std::wstring& path)
    : CTransferDlg(kTemplateId, session, kProgress, kTimer), m_path(path) {}

bool CUserImportDlg::OnInitDialog() {
  CTransferDlg::OnInitDialog();
  SetDlgItemText(kSource, m_path.c_str());
  SetDlgItemText(kSummary, L"");
  QvDispatch application = StartSpreadsheet();
  if (!application) {
    SetDlgItemText(kSummary, text(1123, L"无法打开Excel程序，请检查系统配置!").c_str());
    return true;
  }
  ImportSheets sheets;
  FindImportSheets(application, m_path, sheets);
  int32_t total = 0;
  std::wstring summary;
  try {
    if (sheets.users) {
      total = UsedRows(sheets.users);
      summary = countText(2346, L"包含 %d 条用户信息。", total);
    }
    if (sheets.groups) {
      const int32_t rows = UsedRows(sheets.groups);
      summary += countText(2347, L"包含 %d 条部门设置。", rows);
      total += rows;
    }
  } catch (const QvComError&) {
  }
  // Reached without a sheet, or when counting failed before the first text was made.
  if (summary.empty())
    summary = text(2345, L"文件无效，类型错误或者格式不符合要求!");
  SetDlgItemText(kSummary, summary.c_str());
  // One of the two sheets is enough to start the import.
  Enable(IDOK, sheets.users || sheets.groups);
  CloseImport(application, sheets);
  SetProgressUpper(total);
  return true;
}

void CUserImportDlg::OnOK() {
  if (!HasPendingWork())
    m_overwrite = IsDlgButtonChecked(kOverwrite) == BST_CHECKED;
  CTransferDlg::OnOK();
}

void CUserImportDlg::Work() {
  QvDispatch application = StartSpreadsheet();
  if (!application)
    return;
  ImportSheets sheets;
  FindImportSheets(application, m_path, sheets);
  try {
    if (sheets.users)
      ReadUserSheet(sheets.users, m_session, m_overwrite, m_state, m_report);
    if (!m_state.cancel && sheets.groups)
      ReadGroupSheet(sheets.groups, m_session, m_overwrite, m_state, m_report);
    // Fills the bar when the import got to its end; after a cancel or an error it stays at the
    // last count.
    if (!m_state.cancel)
      m_state.counter = ProgressUpper();
  } catch (const QvComError&) {
  }
  CloseImport(application, sheets);
}

void CUserImportDlg::Finished() {
  // The report is shown after a cancel too: accounts created before it exist on the server, and
  // this is the only time their passwords appear. The worker has finished with m_report by now, so
  // it can be read without a lock.
  const std::wstring shown = reportText(m_report);
  if (!shown.empty())
    message(shown);
}

// False without a session or when no file is chosen; true once the import dialog has run, whatever
// was imported.
bool ImportUsers(gAdminSession* session) {
  if (!session)
    return false;
  CFileDialog dialog(true, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                     L"Excel file (*.xlsx)|*.xlsx|Excel 97-2003 file (*.xls)|*.xls|CSV file (*.csv)|*.csv||");
  if (dialog.DoModal() != IDOK)
    return false;
  CUserImportDlg import(session, dialog.GetPathName());
  import.DoModal();
  return true;
}
