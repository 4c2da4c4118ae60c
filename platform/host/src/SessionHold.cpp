/*
 * Tracks which owners hold the session, in a set guarded by one mutex; holding twice counts once,
 * so one release ends it.
 */
#include "host/SessionHold.h"

#include <mutex>
#include <set>

#include "host/Dispatcher.h"

namespace {

std::mutex g_lock;
std::set<const void*> g_owners;

}  // namespace

void qvhostHoldSession(const void* owner) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_owners.insert(owner);
}

void qvhostReleaseSession(const void* owner) {
  {
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_owners.erase(owner))
      return;
  }
  // Posted with the lock already released, so whatever the dispatcher runs at once can take the
  // lock itself.
  QvHostDispatcher::instance().post([] {});
}

bool qvhostSessionHeld() {
  std::lock_guard<std::mutex> guard(g_lock);
  return !g_owners.empty();
}
