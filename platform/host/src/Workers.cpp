/*
 * Runs bodies on detached threads and counts them per owner, so that qvhostWaitForWorkers can
 * block until an owner has none left. The map holds an entry only for owners with a positive
 * count, and its lock guards each change.
 */
#include "host/Workers.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

struct Running {
  std::mutex lock;
  std::condition_variable ended;
  std::map<const void*, int> counts;
};

Running& running() {
  static auto* instance = new Running;  // workers may outlive the statics
  return *instance;
}

}  // namespace

bool qvhostStartWorker(const void* owner, std::function<void()> body) {
  Running& workers = running();
  {
    std::lock_guard<std::mutex> guard(workers.lock);
    // Counted before the thread starts, so a wait that begins right after this call cannot miss
    // the worker.
    ++workers.counts[owner];
  }
  try {
    std::thread([owner, body = std::move(body)]() mutable {
      body();
      body = nullptr;  // the module's code and data go before the worker counts as ended
      Running& all = running();
      std::lock_guard<std::mutex> guard(all.lock);
      if (--all.counts[owner] == 0)
        all.counts.erase(owner);
      all.ended.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    // No thread was started, so the count is taken back; otherwise a wait for this owner would
    // never end.
    std::lock_guard<std::mutex> guard(workers.lock);
    if (--workers.counts[owner] == 0)
      workers.counts.erase(owner);
    return false;
  }
  return true;
}

void qvhostWaitForWorkers(const void* owner) {
  Running& workers = running();
  std::unique_lock<std::mutex> guard(workers.lock);
  workers.ended.wait(guard, [&] { return workers.counts.count(owner) == 0; });
}
