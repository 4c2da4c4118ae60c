// The periodic refresh: on each tick of the explorer's timer 2 a worker asks
// the server which entries of the current project are newer there and sends
// the answer to the project tree (message 5432), which marks them. A fetch
// of the project disables it for its length, so that an update does not
// race a refresh.
#pragma once
#include <atomic>
#include <memory>
#include <thread>

#include "projects/ProjectMgr.h"
#include "win/Types.h"

class CAutoRefresh : public CProjectReactor {
public:
  // Registers with the manager's current project; the tree receives the
  // news.
  CAutoRefresh(CZorProjectMgr& manager, HWND tree);
  // Unregisters and waits for a running worker at most a second.
  ~CAutoRefresh() override;
  CAutoRefresh(const CAutoRefresh&) = delete;
  CAutoRefresh& operator=(const CAutoRefresh&) = delete;

  void beginFetch() override;
  void endFetch() override;

  // Starts the worker unless one runs or the refresh is disabled; true when
  // it started.
  bool start();
  bool running() const;
  bool enabled() const;

  struct Shared;

private:
  // Waits for the worker at most a second and joins it when it finished
  // (its thread's own state is freed only as it ends); a worker still
  // running then is let go and keeps the shared state alive by itself.
  void waitForWorker();

  CZorProjectMgr& manager;
  CZORProject* project;
  HWND tree;
  std::shared_ptr<Shared> state;
  std::thread worker;
};
