// The revision log written to a spreadsheet file (xlsx, xls or csv): the
// user picks the format and the file, a worker writes the log's rows
// through the spreadsheet program with a progress bar and a cancel button,
// and the finished file can be opened.
#pragma once
#include <atomic>
#include <string>

#include "com/Dispatch.h"
#include "core/AcUiDialogEx.h"
#include "mfc/CommonControls.h"
#include "mfc/Controls.h"

class CLogModel;

namespace zorcollab {

// What the dialog and its worker share: the user's cancel and the rows done.
struct LogExportState {
  std::atomic<bool> cancel{false};
  std::atomic<int> counter{0};
};

// Writes the log into the workbook's first sheet: the path text and the
// time in the first row, the headings in the third, a revision a row from
// the fourth; a cancel leaves "*Cancel*" after the last row written. Every
// cell is text. False when cancelled.
bool WriteLogSheet(const QvDispatch& application, const QvDispatch& workbook, const std::wstring& pathText,
                   const CLogModel& model, LogExportState& state);

}  // namespace zorcollab

class CLogExportDlg : public CAcUiDialogEx {
public:
  enum : UINT {
    kTemplateId = 146,
    kTimer = 1105,
    kPath = 1110,
    kTarget = 1111,
    kBrowse = 1112,
    kFormat = 1113,
    kProgress = 1114,
    kStart = 1115,
    kCount = 1116,
    kOpenAfter = 1117,
  };
  enum Outcome { kSaved, kCancelled, kNoSpreadsheet, kSaveFailed };

  // The model must outlive the dialog.
  CLogExportDlg(const std::wstring& pathText, const std::wstring& baseText, const CLogModel& model);
  ~CLogExportDlg() override;

  bool HasPendingWork() const override { return m_running.load(); }
  Outcome LastOutcome() const { return m_outcome; }
  int ProgressPosition() const { return m_progress.GetPos(); }

protected:
  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnDestroy();
  void OnBrowse();
  void OnStart();
  void OnFormatClosed();
  LRESULT OnTimer(WPARAM id, LPARAM);
  LRESULT OnWorkerDone(WPARAM, LPARAM);

  DECLARE_MESSAGE_MAP()

private:
  static DWORD WorkerMain(void* parameter);
  void Work();
  void Finished();
  std::wstring PathText() const;

  std::wstring m_pathText;
  std::wstring m_baseText;
  const CLogModel& m_model;
  std::wstring m_target;
  int m_format = 0;
  bool m_openAfter = false;
  bool m_closeWhenStopped = false;
  Outcome m_outcome = kSaved;
  zorcollab::LogExportState m_state;
  std::atomic<bool> m_running{false};
  HANDLE m_worker = nullptr;
  CComboBox m_formats;
  CProgressCtrl m_progress;
};
