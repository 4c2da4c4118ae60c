/*
 * Runs at most one background check at a time for what an update of the project would bring.
 * start() marks the run under the lock and launches the worker, which sorts the answer into three
 * sets, sends them to the tree's window, then clears the mark and wakes any waiter. beginFetch()
 * first stops new runs and then waits for the current one, as the destructor does after it has
 * unregistered.
 */
#include "explorer/AutoRefresh.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "explorer/DwxTree.h"
#include "win/Message.h"
#include "zor/global.h"

// What the worker and its owner share; the last of them frees it.
struct CAutoRefresh::Shared {
  std::atomic<int> enabled{1};
  std::mutex lock;
  std::condition_variable finished;
  bool running = false;
};

namespace {

// The wait needs a limit: the worker's SendMessageW cannot return while the tree's own thread is
// blocked waiting here.
constexpr auto kStopWait = std::chrono::milliseconds(1000);

// The library reports the files a new folder brings, not the folder: its
// folders join the added set, so that the files' placeholders have a
// parent to go under.
void addWithFolders(PathSet& added, const std::wstring& path) {
  // For "a/b/c.dwg" this adds "a/" and "a/b/"; a slash at the very end is left to the insert
  // below.
  for (size_t slash = path.find(L'/'); slash != std::wstring::npos && slash + 1 < path.size();
       slash = path.find(L'/', slash + 1))
    added.insert(path.substr(0, slash + 1));
  added.insert(path);
}

// The sets the tree keeps, from the changes an update would bring.
RemoteChanges sortChanges(const ChangeEntries& entries) {
  RemoteChanges changes;
  for (const ChangeEntry& entry : entries) {
    // The first matching flag decides, so an entry both modified and moved counts as modified
    // only. A move becomes a deletion of the old path and an addition of the new one.
    if (entry.flags & kChangeModified) {
      changes.modified.insert(entry.path);
    } else if (entry.flags & kChangeDeleted) {
      changes.deleted.insert(entry.path);
    } else if (entry.flags & kChangeMoved) {
      changes.deleted.insert(entry.oldPath);
      addWithFolders(changes.added, entry.path);
    } else if (entry.flags & kChangeAdded) {
      addWithFolders(changes.added, entry.path);
    }
  }
  return changes;
}

void autoRefreshWorker(std::shared_ptr<CAutoRefresh::Shared> state, CZorProjectMgr* manager, CZORProject* project,
                       HWND tree) {
  gThreadInit();
  if (manager->ensureLogin(false)) {
    ChangeEntries entries;
    project->refresh({}, entries, nullptr);
    // The message carries the address of this local; that works because SendMessageW returns only
    // after the tree has handled it.
    RemoteChanges changes = sortChanges(entries);
    ::SendMessageW(tree, CDwxTree::kRemoteChangesMessage, reinterpret_cast<WPARAM>(&changes), 1);
  }
  {
    std::lock_guard<std::mutex> guard(state->lock);
    state->running = false;
  }
  state->finished.notify_all();
  gThreadCleanup();
}

}  // namespace

CAutoRefresh::CAutoRefresh(CZorProjectMgr& manager, HWND tree)
    : manager(manager), project(manager.current()), tree(tree), state(std::make_shared<Shared>()) {
  if (project)
    project->addReactor(this);
}

CAutoRefresh::~CAutoRefresh() {
  if (project)
    project->removeReactor(this);
  waitForWorker();
}

void CAutoRefresh::beginFetch() {
  state->enabled = 0;
  waitForWorker();
}

void CAutoRefresh::endFetch() {
  state->enabled = 1;
}

bool CAutoRefresh::enabled() const {
  return state->enabled.load() != 0;
}

bool CAutoRefresh::running() const {
  std::lock_guard<std::mutex> guard(state->lock);
  return state->running;
}

bool CAutoRefresh::start() {
  if (!project || !state->enabled)
    return false;
  {
    std::lock_guard<std::mutex> guard(state->lock);
    if (state->running)
      return false;
    state->running = true;
  }
  // The previous worker has finished (running was false).
  if (worker.joinable())
    worker.join();
  try {
    worker = std::thread(autoRefreshWorker, state, &manager, project, tree);
  } catch (const std::system_error&) {
    // No thread exists to clear the mark, so it is taken back here; otherwise each later start()
    // would be refused.
    std::lock_guard<std::mutex> guard(state->lock);
    state->running = false;
    return false;
  }
  return true;
}

void CAutoRefresh::waitForWorker() {
  bool finished = false;
  {
    std::unique_lock<std::mutex> guard(state->lock);
    finished = state->finished.wait_for(guard, kStopWait, [this] { return !state->running; });
  }
  if (!worker.joinable())
    return;
  if (finished)
    worker.join();
  else
    worker.detach();
}
