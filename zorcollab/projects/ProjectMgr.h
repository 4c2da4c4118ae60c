// The project manager: the checked-out projects found under the work
// root, the one current project (the only one connected to the library),
// the login to its server, checkouts, removals, password changes, and the
// local server of the built-in sample project.
#pragma once
#include <atomic>
#include <set>
#include <string>
#include <vector>

#include "projects/Project.h"
#include "zor/global.h"

class CProjectMgrReactor {
public:
  virtual ~CProjectMgrReactor() = default;
  virtual void projectAdded() {}
  virtual void projectRemoved() {}
  virtual void currentChanging() {}
  virtual void currentChanged() {}
};

class CZorProjectMgr {
public:
  virtual ~CZorProjectMgr() = default;
  virtual void addReactor(CProjectMgrReactor* reactor) = 0;
  virtual void removeReactor(CProjectMgrReactor* reactor) = 0;
  virtual int count() const = 0;
  virtual CZORProject* project(int index) const = 0;
  virtual CZORProject* current() const = 0;
  virtual bool setCurrent(CZORProject* project) = 0;
  virtual bool login(CZORProject* project, bool interactive) = 0;
  virtual bool logout(CZORProject* project) = 0;
  virtual bool changePassword(CZORProject* project) = 0;
  virtual bool ensureLogin(bool prompt) = 0;
};

// The sample project's server, owner and repository.
extern const wchar_t kSampleHost[];
extern const wchar_t kSampleServerUrl[];

class CProjectMgr : public CZorProjectMgr {
public:
  // Reads the work root, installs the sample project unless the user
  // removed it, and finds the projects.
  CProjectMgr();
  // Remembers the current project ("CurrentPrj"), lets the projects go and
  // stops the sample server.
  ~CProjectMgr() override;

  void addReactor(CProjectMgrReactor* reactor) override;
  void removeReactor(CProjectMgrReactor* reactor) override;
  int count() const override { return static_cast<int>(projects.size()); }
  CZORProject* project(int index) const override;
  CZORProject* current() const override { return currentProject; }
  bool setCurrent(CZORProject* project) override;
  bool login(CZORProject* project, bool interactive) override;
  bool logout(CZORProject* project) override;
  bool changePassword(CZORProject* project) override;
  bool ensureLogin(bool prompt) override;

  // Checks the repository of the URL out (a branch, "tag_" and a tag, or
  // empty; a revision or null) into its folder under the work root under
  // the progress dialog; the new project (made current), or null.
  CProject* checkoutProject(const std::wstring& url, const std::wstring& branch, const gOid* revision);
  // Takes the project out, makes another current when it was, and moves
  // its work folder to the recycle bin. False for a project not listed.
  bool removeProject(CZORProject* project);
  // The work folder of a repository URL: workRoot/host/owner/repo in lower
  // case. False for a URL without a host or a "repos" part, or whose parts
  // would leave the work root.
  bool localPathFor(const std::wstring& url, std::wstring& folder) const;
  void scanProjects();
  void clearProjects();
  void notifyCurrentChanging();
  // True when the project is the built-in sample.
  static bool isSample(const CZORProject* project);

  const std::wstring& workRootPath() const { return workRoot; }
  void setWorkRoot(const std::wstring& root) { workRoot = root; }
  // True while the sample server's thread runs.
  bool sampleServerRunning() const { return serverThread.load() != kNoThread; }

private:
  static void sampleServerThread(void* manager);
  void startSampleServer();
  void stopSampleServer();
  void installSample();

  static constexpr gThread kNoThread = static_cast<gThread>(-1);
  static constexpr gThread kStartingThread = static_cast<gThread>(0);

  std::set<CProjectMgrReactor*> reactors;
  std::vector<CProject*> projects;
  CZORProject* currentProject = nullptr;
  std::atomic<gThread> serverThread{kNoThread};
  // The last server thread started, to be joined once it has ended.
  gThread startedThread = kNoThread;
  std::wstring workRoot;
};
