// The frame of the export and import dialogs: one button starts the work
// on a worker thread, cancels it while it runs and closes the dialog once
// it has ended; a timer shows the worker's count on the progress bar.
// Escape and the close box cancel a running worker and keep the dialog.
#pragma once
#include <atomic>

#include "frame/BaseDialog.h"
#include "mfc/CommonControls.h"
#include "transfer/UserWorkbook.h"

struct gAdminSession;

class CTransferDlg : public CBaseDialog {
public:
  CTransferDlg(UINT templateId, gAdminSession* session, UINT progressId, UINT timerId);
  ~CTransferDlg() override;

  bool HasPendingWork() const override { return m_running.load(); }
  int ProgressPosition() const { return m_progress.GetPos(); }
  int ProgressUpper() const { return m_upper; }
  zoradmin::TransferState& State() { return m_state; }

protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnDestroy();
  LRESULT OnTimer(WPARAM id, LPARAM);
  LRESULT OnWorkerDone(WPARAM, LPARAM);
  void SetProgressUpper(int upper);
  void Enable(UINT id, bool on);

  // The work, on the worker thread (COM and the library set up for it).
  virtual void Work() = 0;
  // Back on the dialog's thread once the worker has ended.
  virtual void Finished() {}

  gAdminSession* m_session;
  zoradmin::TransferState m_state;

private:
  static DWORD WorkerMain(void* parameter);

  UINT m_progressId;
  UINT m_timerId;
  int m_upper = 0;
  CProgressCtrl m_progress;
  std::atomic<bool> m_running{false};
  HANDLE m_worker = nullptr;

  DECLARE_MESSAGE_MAP()
};
