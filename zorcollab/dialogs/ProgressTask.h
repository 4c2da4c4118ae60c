// Long collaboration operations run as tasks: run() executes on the
// progress dialog's worker thread (dialogs/DlgProgress.h), and the task is
// at once the library's notification table, so that every notification
// of the operation becomes a row of the dialog's list, its status text,
// the answer to "did the user ask to stop" or a question to the user.
#pragma once
#include <map>
#include <string>

#include "zor/notify.h"

class CDlgProgress;

class CProgressTask {
public:
  virtual ~CProgressTask() = default;
  // The operation; called once, on the progress dialog's worker thread.
  virtual void run() = 0;

  CDlgProgress* progressDialog = nullptr;
  // Offer to apply one answer to every question of a kind.
  bool rememberAnswers = false;
  // The button chosen for a task-dialog id, while the task runs.
  std::map<std::wstring, int> answers;
};

class CNotifyTask : public CProgressTask, public gNotify {
public:
  CNotifyTask();

  // The task as the table the library takes.
  gNotify* notifyTable() { return this; }

  // Worker thread: the caption, no progress bar (rows do not drive it),
  // and the two columns "操作" and "文件".
  void prepareDialog(const std::wstring& title);
  // Worker thread: one row of the list, added before the call returns.
  void postRow(const std::wstring& first, const std::wstring& second);
  // Worker thread: the status line.
  void showProgress(const std::wstring& text);
  // Worker thread: asks the user; the chosen button's id, 0 when the
  // dialog was closed without a choice.
  int showTaskDialog(gTaskDialog* description);
  // Marks the operation succeeded.
  void setSucceeded();
};
