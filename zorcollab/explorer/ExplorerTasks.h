// The explorer's version-control requests as progress tasks: each runs on
// the progress dialog's worker and reports into its list.
#pragma once
#include <string>
#include <vector>

#include "dialogs/ProgressTask.h"

class CZORProject;

class CCommitTask : public CNotifyTask {
public:
  CCommitTask(CZORProject* project, const std::vector<std::wstring>& files, std::wstring message);
  void run() override;

private:
  CZORProject* project;
  const std::vector<std::wstring>& files;
  std::wstring message;
};

class CRevertTask : public CNotifyTask {
public:
  CRevertTask(CZORProject* project, const std::vector<std::wstring>& paths);
  void run() override;

private:
  CZORProject* project;
  const std::vector<std::wstring>& paths;
};

class CUpdateTask : public CNotifyTask {
public:
  // An empty path updates the whole project.
  CUpdateTask(CZORProject* project, std::wstring path);
  void run() override;

private:
  CZORProject* project;
  std::wstring path;
};

// The removal's table: only the library's questions reach the user, over
// the host window; nothing else is reported.
class CRmTask : public CNotifyTask {
public:
  CRmTask();
  void run() override {}
};
