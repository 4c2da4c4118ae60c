/*
 * Implements events and critical sections. An event is a signal plus a weak link to the overlapped
 * operation that will set it, and a wait collects descriptors for both, so the waiting thread
 * itself can finish the operation. The link is guarded by the event's own mutex, while a critical
 * section is a heap-allocated recursive mutex.
 */
#include <mutex>

#include "EventObject.h"
#include "PendingIo.h"
#include "win/Sync.h"

namespace qvwin {

EventObject::EventObject(bool manualReset, bool initial) : m_signal(manualReset, initial) {}

bool EventObject::addWaitables(std::vector<Waitable>& out) {
  out.push_back({m_signal.descriptor(), [this] { return m_signal.take(); }});
  // The operation sets the event when it completes; the waiter that
  // completed it then takes the signal like any other.
  if (std::shared_ptr<PendingIo> io = pendingIo())
    out.push_back({io->descriptor(), [this, io] { return io->tryComplete() && m_signal.take(); }});
  return true;
}

void EventObject::attach(const std::shared_ptr<PendingIo>& io) {
  std::lock_guard<std::mutex> guard(m_lock);
  // An earlier signal must not pass for the completion of the new operation, so it is cleared
  // before the link is made.
  m_signal.reset();
  m_io = io;
}

void EventObject::detach(const PendingIo* io) {
  std::lock_guard<std::mutex> guard(m_lock);
  // A late detach from an older operation must not cut the link to a newer one.
  if (m_io.lock().get() == io)
    m_io.reset();
}

// Gives null once the operation is gone, because the event does not keep it alive.
std::shared_ptr<PendingIo> EventObject::pendingIo() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_io.lock();
}

}  // namespace qvwin

HANDLE CreateEventW(void*, BOOL manualReset, BOOL initialState, LPCWSTR name) {
  if (name && *name) {
    SetLastError(ERROR_NOT_SUPPORTED);  // no named events yet
    return nullptr;
  }
  return qvwin::addHandle(std::make_shared<qvwin::EventObject>(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE event) {
  auto object = qvwin::findHandleAs<qvwin::EventObject>(event);
  if (!object)
    return FALSE;
  object->signal().set();
  return TRUE;
}

BOOL ResetEvent(HANDLE event) {
  auto object = qvwin::findHandleAs<qvwin::EventObject>(event);
  if (!object)
    return FALSE;
  object->signal().reset();
  return TRUE;
}

// The mutex is recursive because a thread may enter a section it already owns. Each enter needs
// its own leave, and DeleteCriticalSection frees the mutex.
void InitializeCriticalSection(LPCRITICAL_SECTION section) {
  section->lock = new std::recursive_mutex;
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
  delete static_cast<std::recursive_mutex*>(section->lock);
  section->lock = nullptr;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
  static_cast<std::recursive_mutex*>(section->lock)->lock();
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
  static_cast<std::recursive_mutex*>(section->lock)->unlock();
}
