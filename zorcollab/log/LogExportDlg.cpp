/*
 * Writes the entries of a log model to a spreadsheet through COM automation and saves the workbook
 * in a chosen format. OnStart fixes the options and starts a worker thread, which fills the sheet,
 * saves it and closes the spreadsheet program. Meanwhile the two threads share m_state: the worker
 * raises counter for the progress timer, and the dialog sets cancel to stop the worker. The worker
 * leaves its result in m_outcome and posts kWorkerDone, after which the dialog's thread reports
 * it.
 */
#include "log/LogExportDlg.h"

#include <ctime>

#include "SheetClient.h"
#include "core/ResText.h"
#include "log/LogModel.h"
#include "mfc/DialogDriver.h"
#include "mfc/FileDialog.h"
#include "win/Handle.h"
#include "win/Message.h"
#include "win/Shell.h"
#include "win/Thread.h"
#include "zor/global.h"

using namespace sheetclient;
using zorcollab::resText;

namespace {

const UINT kWorkerDone = WM_APP + 122;
const UINT kProgressPeriod = 50;
// Row 1 holds the path and export time and row 3 the headings, so entry k goes to row k + 4.
const int kFirstLogRow = 4;

// Also serves as a state mark: OnStart compares the button's text with it, so every place that
// sets or tests the label must use this function.
std::wstring closeText() {
  return resText(3136, L"关闭");
}

// Gives an empty string when the time can't be converted.
std::wstring localTime(int64_t seconds) {
  const time_t at = static_cast<time_t>(seconds);
  struct tm local = {};
  wchar_t text[32] = L"";
  if (localtime_r(&at, &local))
    wcsftime(text, sizeof text / sizeof text[0], L"%Y-%m-%d %H:%M:%S", &local);
  return text;
}

void putRow(const QvDispatch& cells, int32_t row, std::initializer_list<std::wstring> texts) {
  int32_t column = 1;
  for (const std::wstring& text : texts)
    cells.put(kXlItem, text, {row, column++});
}

}  // namespace

namespace zorcollab {

// Returns true only when every entry was written. The caller owns the workbook and saves it, also
// after a cancelled run.
bool WriteLogSheet(const QvDispatch& application, const QvDispatch& workbook, const std::wstring& pathText,
                   const CLogModel& model, LogExportState& state) {
  QvDispatch cells = workbook.getObject(kXlWorksheets).getObject(kXlItem, {1}).getObject(kXlCells);
  // Messages and names come from other users: a text starting with "=" must
  // not become a formula when the file is opened.
  cells.put(kXlNumberFormat, L"@");
  putRow(cells, 1, {pathText, localTime(std::time(nullptr))});
  putRow(cells, 3, {resText(3133, L"作者"), resText(3134, L"日期"), resText(3135, L"信息")});
  state.counter = 1;
  size_t k = 0;
  for (; k < model.count() && !state.cancel; ++k) {
    // The counter runs from 1 after the headings to count + 1 at the last entry: with 10 entries
    // it ends at 11, the upper end of the progress bar's range.
    state.counter = static_cast<int>(k) + 2;
    const gRevision* revision = model.entryAt(k);
    // A missing entry ends the loop early and is then handled like a cancelled export.
    if (!revision)
      break;
    const wchar_t* author = gRevisionAuthor(revision);
    const wchar_t* message = gRevisionMessage(revision);
    putRow(cells, static_cast<int32_t>(k) + kFirstLogRow,
           {author ? author : L"", localTime(gRevisionTime(revision).seconds), message ? message : L""});
  }
  // A cancel that arrives during the last row changes nothing, since k has then reached the count.
  // When the loop stops at k = 7, the mark goes to row 11, right below the last entry written.
  const bool cancelled = k < model.count();
  if (cancelled)
    cells.put(kXlItem, std::wstring(L"*Cancel*"), {static_cast<int32_t>(k) + kFirstLogRow, 1});
  QvDispatch window = application.getObject(kXlActiveWindow);
  // The split must be set before freezing; it keeps the three top rows in view while scrolling.
  window.put(kXlSplitRow, 3);
  window.put(kXlFreezePanes, QvVariant::boolean(true));
  // Column widths are fitted last because they depend on the texts already in the cells.
  cells.getObject(kXlEntireColumn).call(kXlAutoFit);
  return !cancelled;
}

}  // namespace zorcollab

BEGIN_MESSAGE_MAP(CLogExportDlg, CAcUiDialogEx)
  ON_WM_DESTROY()
  ON_BN_CLICKED(CLogExportDlg::kBrowse, OnBrowse)
  ON_BN_CLICKED(CLogExportDlg::kStart, OnStart)
  ON_CBN_CLOSEUP(CLogExportDlg::kFormat, OnFormatClosed)
  ON_MESSAGE(WM_TIMER, OnTimer)
  ON_MESSAGE(kWorkerDone, OnWorkerDone)
END_MESSAGE_MAP()

CLogExportDlg::CLogExportDlg(const std::wstring& pathText, const std::wstring& baseText, const CLogModel& model)
    : CAcUiDialogEx(kTemplateId), m_pathText(pathText), m_baseText(baseText), m_model(model) {
  SetDialogName(L"ZOR Explorer: LogExport");
}

// The worker uses this object through a plain pointer, so the members must not go away before the
// thread has ended.
CLogExportDlg::~CLogExportDlg() {
  if (m_worker) {
    WaitForSingleObject(m_worker, INFINITE);
    CloseHandle(m_worker);
  }
}

std::wstring CLogExportDlg::PathText() const {
  return m_pathText.empty() ? resText(3851, L"项目根目录") : m_pathText;
}

bool CLogExportDlg::OnInitDialog() {
  CAcUiDialogEx::OnInitDialog();
  SetDlgItemText(kPath, PathText().c_str());
  wchar_t count[256] = L"";
  // The resource text is used as the format, so every translation must keep exactly one %d.
  swprintf(count, sizeof count / sizeof count[0], resText(1118, L"共 %d 条日志信息。").c_str(),
           static_cast<int>(m_model.count()));
  SetDlgItemText(kCount, count);
  m_formats.SubclassDlgItem(kFormat, this);
  for (const SheetFormat& format : kSheetFormats)
    m_formats.AddString(resText(format.textId, format.text).c_str());
  DWORD format = 0, openAfter = 0;
  GetDialogData(L"ExportFormat", format);
  GetDialogData(L"OpenFile", openAfter);
  // The stored number may be out of range; anything from 3 up selects the first format.
  m_formats.SetCurSel(format < 3 ? static_cast<int>(format) : 0);
  CheckDlgButton(kOpenAfter, openAfter ? BST_CHECKED : BST_UNCHECKED);
  m_progress.SubclassDlgItem(kProgress, this);
  m_progress.SetRange32(0, static_cast<int>(m_model.count()) + 1);
  ::EnableWindow(::GetDlgItem(m_hWnd, kStart), false);
  return true;
}

void CLogExportDlg::OnBrowse() {
  const SheetFormat& format = FormatAt(m_formats.GetCurSel());
  const std::wstring name = L"zorlog-" + m_baseText;
  CFileDialog dialog(false, format.extension + 1, name.c_str(), OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                     format.filter, this);
  const std::wstring title = resText(1109, L"日志导出");
  // The structure keeps only the pointer, so the title string has to live until DoModal returns.
  dialog.m_ofn.lpstrTitle = title.c_str();
  if (dialog.DoModal() != IDOK)
    return;
  m_target = dialog.GetPathName();
  SetDlgItemText(kTarget, m_target.c_str());
  ::EnableWindow(::GetDlgItem(m_hWnd, kStart), !m_target.empty());
}

void CLogExportDlg::OnFormatClosed() {
  if (m_target.empty())
    return;
  m_target = WithExtension(m_target, FormatAt(m_formats.GetCurSel()).extension);
  SetDlgItemText(kTarget, m_target.c_str());
}

// Enter starts nothing: the start button is its own.
void CLogExportDlg::OnOK() {}

// One button has three roles: it cancels while the worker runs, closes the dialog once it bears
// the closing label, and otherwise starts the export. The running test comes first, because the
// worker changes the label before m_running is cleared.
void CLogExportDlg::OnStart() {
  if (m_running) {
    m_state.cancel = true;
    return;
  }
  if (GetDlgItemText(kStart) == closeText()) {
    EndDialog(IDCANCEL);
    return;
  }
  // What the worker writes is fixed when it starts.
  m_format = m_formats.GetCurSel();
  m_openAfter = IsDlgButtonChecked(kOpenAfter) == BST_CHECKED;
  m_running = true;
  m_progress.ShowWindow(SW_SHOW);
  SetDlgItemText(kStart, resText(1122, L"取消").c_str());
  m_state.cancel = false;
  m_state.counter = 0;
  ::KillTimer(m_hWnd, kTimer);
  ::SetTimer(m_hWnd, kTimer, kProgressPeriod, nullptr);
  m_worker = CreateThread(nullptr, 0, WorkerMain, this, 0, nullptr);
  // Without a thread no done message will come, so the state is reset here; the timer stops itself
  // at its next tick.
  if (!m_worker) {
    m_running = false;
    SetDlgItemText(kStart, closeText().c_str());
  }
}

void CLogExportDlg::OnCancel() {
  if (m_running) {
    // The dialog closes once the worker has stopped after its current row.
    m_closeWhenStopped = true;
    m_state.cancel = true;
    return;
  }
  CAcUiDialogEx::OnCancel();
}

// COM and the library are set up for this thread and released in reverse order, after Work has let
// go of its spreadsheet objects.
DWORD CLogExportDlg::WorkerMain(void* parameter) {
  auto* dialog = static_cast<CLogExportDlg*>(parameter);
  CoInitialize(nullptr);
  gThreadInit();
  dialog->Work();
  gThreadCleanup();
  CoUninitialize();
  const std::wstring close = closeText();
  ::SendMessageW(::GetDlgItem(dialog->m_hWnd, kStart), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(close.c_str()));
  // Running until the dialog has taken the done message, so that whoever
  // waits for the work also sees its last count.
  ::PostMessageW(dialog->m_hWnd, kWorkerDone, 0, 0);
  return 0;
}

void CLogExportDlg::Work() {
  QvDispatch application = StartSpreadsheet();
  if (!application) {
    m_outcome = kNoSpreadsheet;
    return;
  }
  QvDispatch workbook;
  try {
    workbook = QvDispatch(application.getObject(kXlWorkbooks).call(kXlAdd, {QvVariant::missing()}));
    // A cancelled sheet is still saved below, with its mark, and keeps the outcome kCancelled
    // unless saving fails.
    m_outcome = zorcollab::WriteLogSheet(application, workbook, PathText(), m_model, m_state) ? kSaved : kCancelled;
    // With alerts on, the spreadsheet program could stop the save with a question of its own.
    application.put(kXlDisplayAlerts, QvVariant::boolean(false));
    // The inner handler catches a failed save so that alerts are switched on again before closing.
    try {
      SaveWorkbookAs(workbook, m_target, FormatAt(m_format).code);
    } catch (const QvComError&) {
      m_outcome = kSaveFailed;
    }
    application.put(kXlDisplayAlerts, QvVariant::boolean(true));
  } catch (const QvComError&) {
    m_outcome = kSaveFailed;
  }
  // Reached after success and after a caught COM error alike, so the program that was started is
  // not left running; workbook is still empty if adding it failed.
  CloseAndQuit(application, workbook);
}

LRESULT CLogExportDlg::OnTimer(WPARAM id, LPARAM) {
  if (id != kTimer)
    return Default();
  if (m_running)
    m_progress.SetPos(m_state.counter);
  else
    ::KillTimer(m_hWnd, kTimer);
  return 0;
}

LRESULT CLogExportDlg::OnWorkerDone(WPARAM, LPARAM) {
  m_running = false;
  // The last timer tick may have come before the final rows, so the bar is brought up to date
  // here.
  m_progress.SetPos(m_state.counter);
  ::KillTimer(m_hWnd, kTimer);
  // Runs before EndDialog because the message boxes and the opening of the file need the dialog's
  // window.
  Finished();
  if (m_closeWhenStopped)
    EndDialog(IDCANCEL);
  return 0;
}

// Messages and the opening of the file belong to the dialog's thread.
void CLogExportDlg::Finished() {
  // A cancelled export matches no branch and ends without a message.
  if (m_outcome == kNoSpreadsheet)
    AfxMessageBox(resText(1123, L"无法打开Excel程序，请检查系统配置!").c_str(), MB_OK);
  else if (m_outcome == kSaveFailed)
    AfxMessageBox(resText(1124, L"保存文件失败，指定文件可能已被其他程序打开!").c_str(), MB_OK);
  else if (m_outcome == kSaved && m_openAfter)
    ::ShellExecuteW(m_hWnd, L"open", m_target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void CLogExportDlg::OnDestroy() {
  ::KillTimer(m_hWnd, kTimer);
  // The child controls still exist while WM_DESTROY is handled, so their state can be read and
  // stored here. No selection gives a negative index, which is not stored.
  const int format = m_formats.GetCurSel();
  if (format >= 0)
    SetDialogData(L"ExportFormat", static_cast<DWORD>(format));
  SetDialogData(L"OpenFile", static_cast<DWORD>(IsDlgButtonChecked(kOpenAfter) == BST_CHECKED));
  CAcUiDialogEx::OnDestroy();
}
