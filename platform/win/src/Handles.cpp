/*
 * Gives objects numeric handles and lets threads wait on them with poll. The table holds shared
 * pointers, so an object one thread has found outlives a CloseHandle by another. A Signal mirrors
 * its state in an eventfd; WaitSet gathers the waitables, waitAny polls them, and take on a ready
 * one decides whether the wait is over.
 */
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <unordered_map>

#include "KernelObject.h"

namespace qvwin {
namespace {

struct HandleTable {
  std::mutex lock;
  std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
  // Values run 0x100, 0x104 and so on, so a null handle is not given out.
  uintptr_t next = 0x100;
};

HandleTable& table() {
  static auto* instance = new HandleTable;  // threads may outlive the statics
  return *instance;
}

thread_local DWORD t_lastError = 0;

}  // namespace

HANDLE addHandle(std::shared_ptr<KernelObject> object) {
  HandleTable& handles = table();
  std::lock_guard<std::mutex> guard(handles.lock);
  uintptr_t value = handles.next;
  handles.next += 4;
  handles.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> findHandle(HANDLE handle) {
  HandleTable& handles = table();
  std::lock_guard<std::mutex> guard(handles.lock);
  auto it = handles.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (it == handles.objects.end()) {
    t_lastError = ERROR_INVALID_HANDLE;
    return nullptr;
  }
  return it->second;
}

// The eventfd's counter and m_set must agree, 1 when set and 0 when not, and m_lock covers both.
// Nonblocking mode keeps a read of an empty counter from stalling with the lock held.
Signal::Signal(bool manualReset, bool initial)
    : m_fd(eventfd(initial ? 1 : 0, EFD_NONBLOCK | EFD_CLOEXEC)), m_manual(manualReset), m_set(initial) {}

Signal::~Signal() {
  if (m_fd >= 0)
    close(m_fd);
}

void Signal::set() {
  std::lock_guard<std::mutex> guard(m_lock);
  // A repeated set writes nothing, so the counter stays at 1.
  if (m_set)
    return;
  uint64_t one = 1;
  while (write(m_fd, &one, sizeof one) < 0 && errno == EINTR) {
  }
  m_set = true;
}

void Signal::reset() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_set)
    return;
  uint64_t value;
  // Reading an eventfd zeroes its counter, so poll stops reporting it.
  while (read(m_fd, &value, sizeof value) < 0 && errno == EINTR) {
  }
  m_set = false;
}

bool Signal::isSet() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_set;
}

bool Signal::take() {
  std::lock_guard<std::mutex> guard(m_lock);
  // A manual signal stays set for every waiter until reset. An automatic one that another waiter
  // has already taken gives false.
  if (m_manual || !m_set)
    return m_set;
  // One waiter takes the signal, however often it was set.
  uint64_t value;
  while (read(m_fd, &value, sizeof value) < 0 && errno == EINTR) {
  }
  m_set = false;
  return true;
}

// Returns the index of the waitable taken, -1 on timeout or -2 when poll fails. If several are
// ready, the lowest index whose take succeeds wins.
int waitAny(const std::vector<Waitable>& waitables, DWORD milliseconds) {
  using Clock = std::chrono::steady_clock;
  // Fixed once, so interruptions and lost races do not restart the time. INFINITE ignores it.
  auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  std::vector<pollfd> fds;
  for (const Waitable& w : waitables)
    fds.push_back(pollfd{w.fd, POLLIN, 0});
  for (;;) {
    int timeout = -1;
    if (milliseconds != INFINITE) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      timeout = left > 0 ? static_cast<int>(left) : 0;
    }
    int ready = poll(fds.data(), fds.size(), timeout);
    if (ready < 0) {
      if (errno == EINTR)
        continue;
      return -2;
    }
    // Readiness is only a hint, as another thread may take the signal between poll and take; the
    // loop then polls again.
    for (size_t i = 0; i < fds.size(); ++i)
      if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) && waitables[i].take())
        return static_cast<int>(i);
    // When a longer poll runs out, the loop makes one last check with timeout 0 before giving up.
    // A wait of 0 milliseconds therefore still polls once.
    if (ready == 0 && timeout == 0)
      return -1;
  }
}

bool WaitSet::add(const HANDLE* handles, DWORD count) {
  for (DWORD i = 0; i < count; ++i) {
    auto object = findHandle(handles[i]);
    if (!object || !object->addWaitables(m_waitables)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return false;
    }
    // One object may add several waitables, each mapped to its handle's position. If handle 0 adds
    // two and handle 1 adds one, the results are 0, 0, 1, so waitable 2 reports handle 1.
    m_results.resize(m_waitables.size(), i);
    // Keeps the object alive during the wait even if its handle is closed meanwhile.
    m_objects.push_back(std::move(object));
  }
  return true;
}

void WaitSet::add(Waitable waitable, DWORD result) {
  m_waitables.push_back(std::move(waitable));
  m_results.push_back(result);
}

DWORD WaitSet::wait(DWORD milliseconds) {
  int index = waitAny(m_waitables, milliseconds);
  if (index == -1)
    return WAIT_TIMEOUT;
  if (index < 0)
    return WAIT_FAILED;
  return WAIT_OBJECT_0 + m_results[static_cast<size_t>(index)];
}

}  // namespace qvwin

DWORD GetLastError() {
  return qvwin::t_lastError;
}

void SetLastError(DWORD error) {
  qvwin::t_lastError = error;
}

BOOL CloseHandle(HANDLE handle) {
  qvwin::HandleTable& handles = qvwin::table();
  std::shared_ptr<qvwin::KernelObject> object;
  {
    std::lock_guard<std::mutex> guard(handles.lock);
    auto it = handles.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == handles.objects.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    object = std::move(it->second);
    handles.objects.erase(it);
  }
  return TRUE;  // the object goes when its last user lets it go, outside the lock
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  // For a single handle, waiting for all is the same as waiting for any, so only larger counts are
  // refused.
  if (waitAll && count > 1) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return WAIT_FAILED;
  }
  if (!handles || count == 0 || count > MAXIMUM_WAIT_OBJECTS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  qvwin::WaitSet waits;
  return waits.add(handles, count) ? waits.wait(milliseconds) : WAIT_FAILED;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}
