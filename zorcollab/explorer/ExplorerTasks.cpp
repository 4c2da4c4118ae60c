/*
 * Each version-control task titles the progress dialog, calls one project operation with the
 * task's notification table and reports success only if that operation returns true.
 */
#include "explorer/ExplorerTasks.h"

#include "core/ResText.h"
#include "projects/Project.h"

using zorcollab::resText;

// Files is kept by reference and must outlive the task; the message is the task's own.
CCommitTask::CCommitTask(CZORProject* project, const std::vector<std::wstring>& files, std::wstring message)
    : project(project), files(files), message(std::move(message)) {}

void CCommitTask::run() {
  prepareDialog(resText(3276, L"提交"));
  if (project && project->commit(files, message, notifyTable()))
    setSucceeded();
}

CRevertTask::CRevertTask(CZORProject* project, const std::vector<std::wstring>& paths)
    : project(project), paths(paths) {}

void CRevertTask::run() {
  prepareDialog(resText(3278, L"还原"));
  if (project && project->revert(paths, notifyTable()))
    setSucceeded();
}

CUpdateTask::CUpdateTask(CZORProject* project, std::wstring path) : project(project), path(std::move(path)) {}

void CUpdateTask::run() {
  prepareDialog(resText(3146, L"更新"));
  if (project && project->fetch(path, notifyTable()))
    setSucceeded();
}

// Clears these callbacks so that removal stays silent; the table is used without running the task.
CRmTask::CRmTask() {
  start = nullptr;
  done = cancel = abort = nullptr;
  info = warning = error = nullptr;
  action = nullptr;
  progress = nullptr;
  isUsrbrk = nullptr;
}
