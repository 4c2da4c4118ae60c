// The progress dialog: runs a task on a worker thread and shows its rows
// in a list, a progress bar and a status line. While the task runs,
// Cancel asks it to stop; when it has ended, Cancel reads "关闭" and
// closes the dialog, which never closes by itself.
#pragma once
#include <atomic>
#include <string>
#include <vector>

#include "core/AcUiDialogEx.h"
#include "mfc/CommonControls.h"

class CNotifyTask;

// A row for the list: its texts by column (at least one).
#define WM_PROGRESS_ROW (WM_USER + 1001)
// The percentage done of the current item.
#define WM_PROGRESS_PERCENT (WM_USER + 1050)

class CDlgProgress : public CAcUiDialogEx {
public:
  enum : UINT { kTemplateId = 5267, kListId = 5283, kBarId = 5294, kStatusId = 5295 };

  explicit CDlgProgress(CNotifyTask* task);

  CNotifyTask* task;
  HANDLE workerThread = nullptr;
  std::atomic<bool> cancelRequested{false};
  std::atomic<bool> succeeded{false};
  int expectedRows = 1;
  int doneRows = 0;

  bool HasPendingWork() const override { return m_working.load(); }

protected:
  bool OnInitDialog() override;
  void OnCancel() override;
  void OnDestroy();
  void OnGetMinMaxInfo(MINMAXINFO* info);
  LRESULT OnRow(WPARAM wParam, LPARAM lParam);
  LRESULT OnPercent(WPARAM wParam, LPARAM lParam);

private:
  static DWORD worker(void* parameter);

  CListCtrl m_list;
  CProgressCtrl m_bar;
  std::atomic<bool> m_working{false};

  DECLARE_MESSAGE_MAP()
};

// Runs the task under the progress dialog (with the plug-in's resources
// current); the task's success once the user has closed the dialog.
bool runProgressTask(CNotifyTask* task);
