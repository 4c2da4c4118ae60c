/*
 * Runs a task on a worker thread behind a modal dialog and turns the messages it sends into list
 * rows and bar positions. runProgressTask links task and dialog, OnInitDialog starts the thread
 * once the controls exist, and worker runs the task, then relabels the Cancel button. Cancelling
 * is cooperative: OnCancel sets a flag and the task has to poll it. OnDestroy joins the thread
 * before the dialog object goes away.
 */
#include "dialogs/DlgProgress.h"

#include "core/ResText.h"
#include "core/ResourceScope.h"
#include "dialogs/ProgressTask.h"
#include "win/Handle.h"
#include "win/Thread.h"
#include "zor/global.h"

namespace {

const wchar_t kCloseDefault[] = L"关闭";

// The button text doubles as the "task has ended" mark: worker writes it and OnCancel compares
// against it, so both must take it from here.
std::wstring closeText() {
  return zorcollab::resText(3136, kCloseDefault);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgProgress, CAcUiDialogEx)
  ON_WM_DESTROY()
  ON_WM_GETMINMAXINFO()
  ON_MESSAGE(WM_PROGRESS_ROW, OnRow)
  ON_MESSAGE(WM_PROGRESS_PERCENT, OnPercent)
END_MESSAGE_MAP()

CDlgProgress::CDlgProgress(CNotifyTask* runTask) : CAcUiDialogEx(kTemplateId), task(runTask) {
  SetDialogName(L"ZOR Explorer: Progress");
}

bool CDlgProgress::OnInitDialog() {
  CAcUiDialogEx::OnInitDialog();
  const DLGCTLINFO anchors[] = {{kListId, QDUI_ELASTICX, 100}, {kListId, QDUI_ELASTICY, 100},
                                {kBarId, QDUI_ELASTICX, 100},  {kBarId, QDUI_MOVEY, 100},
                                {kStatusId, QDUI_ELASTICX, 100}, {kStatusId, QDUI_MOVEY, 100},
                                {IDCANCEL, QDUI_MOVEX, 100},    {IDCANCEL, QDUI_MOVEY, 100}};
  SetControlProperty(anchors, sizeof anchors / sizeof anchors[0]);
  m_list.SubclassDlgItem(kListId, this);
  m_list.ModifyStyle(0, LVS_REPORT);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  m_bar.SubclassDlgItem(kBarId, this);
  m_bar.SetRange(0, 100);
  // Set before the thread starts; otherwise a very short task could store false first and have it
  // overwritten with true.
  m_working = true;
  workerThread = CreateThread(nullptr, 0, worker, this, 0, nullptr);
  if (!workerThread)
    m_working = false;
  return true;
}

DWORD CDlgProgress::worker(void* parameter) {
  auto* dialog = static_cast<CDlgProgress*>(parameter);
  gThreadInit();
  dialog->task->run();
  gThreadCleanup();
  HWND cancel = ::GetDlgItem(dialog->m_hWnd, IDCANCEL);
  ::EnableWindow(cancel, TRUE);
  const std::wstring close = closeText();
  ::SendMessageW(cancel, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(close.c_str()));
  // The dialog's modal loop may wait for the worker: wake it.
  dialog->m_working = false;
  ::PostMessageW(dialog->m_hWnd, WM_NULL, 0, 0);
  return 0;
}

void CDlgProgress::OnCancel() {
  HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL);
  wchar_t text[256] = L"";
  ::GetWindowTextW(cancel, text, 256);
  if (closeText() == text) {
    EndDialog(IDCANCEL);
    return;
  }
  if (::IsWindowEnabled(cancel) && workerThread) {
    cancelRequested = true;
    ::EnableWindow(cancel, FALSE);
  }
}

// The vector belongs to the sender and is valid only during this call, so its address must not be
// kept.
LRESULT CDlgProgress::OnRow(WPARAM wParam, LPARAM) {
  // A row without a text is refused rather than read past its end.
  const auto* texts = reinterpret_cast<const std::vector<std::wstring>*>(wParam);
  if (!texts || texts->empty())
    return 0;
  int row = m_list.InsertItem(m_list.GetItemCount(), (*texts)[0].c_str());
  for (size_t column = 1; column < texts->size(); ++column)
    m_list.SetItemText(row, static_cast<int>(column), (*texts)[column].c_str());
  m_list.EnsureVisible(row, false);
  // With expectedRows at 3, the third row fills the bar and later rows leave doneRows at 3. Zero
  // or less means the count is unknown, and each row then puts the bar at its upper limit.
  if (expectedRows > 0) {
    if (doneRows < expectedRows && ++doneRows == expectedRows)
      m_bar.SetPos(100);
  } else {
    int lower = 0, upper = 0;
    m_bar.GetRange(lower, upper);
    if (upper != 0)
      m_bar.SetPos(upper);
  }
  return 1;
}

LRESULT CDlgProgress::OnPercent(WPARAM, LPARAM lParam) {
  const int percent = static_cast<int>(lParam);
  if (percent <= 0 || expectedRows <= 0)
    return 1;
  // With 1 of 4 rows done and the current item at 50 percent this gives 25.0 + 12 = 37; the second
  // division is an integer one.
  const int position = static_cast<int>(doneRows * 100.0 / expectedRows + percent / expectedRows);
  if (position != m_bar.GetPos())
    m_bar.SetPos(position);
  return 1;
}

void CDlgProgress::OnDestroy() {
  if (workerThread) {
    // The user can close the dialog as soon as the button is relabelled, while worker still has
    // m_working and m_hWnd to use.
    WaitForSingleObject(workerThread, INFINITE);
    CloseHandle(workerThread);
    workerThread = nullptr;
  }
  CAcUiDialogEx::OnDestroy();
}

void CDlgProgress::OnGetMinMaxInfo(MINMAXINFO* info) {
  info->ptMinTrackSize = POINT{500, 300};
}

bool runProgressTask(CNotifyTask* task) {
  if (!task)
    return false;
  zorcollab::CResourceScope scope;
  CDlgProgress dialog(task);
  task->progressDialog = &dialog;
  dialog.DoModal();
  bool succeeded = dialog.succeeded;
  task->progressDialog = nullptr;
  return succeeded;
}
