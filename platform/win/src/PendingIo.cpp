/*
 * Carries an overlapped operation that could not finish at once. tryComplete repeats the attempt
 * until it reports an outcome, and cancel ends it early; both go through finish under m_lock, and
 * m_done lets only the first outcome count. completeAtOnce reports an operation that never had to
 * wait.
 */
#include "PendingIo.h"

#include "EventObject.h"
#include "IoObject.h"
#include "win/Sync.h"

namespace qvwin {

PendingIo::PendingIo(int fd, Attempt attempt, OVERLAPPED* overlapped, std::shared_ptr<EventObject> event)
    : m_fd(fd), m_attempt(std::move(attempt)), m_overlapped(overlapped), m_event(std::move(event)) {
  m_overlapped->Internal = kPending;
  m_overlapped->InternalHigh = 0;
}

bool PendingIo::tryComplete() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_done)
    return true;
  DWORD error = 0, bytes = 0;
  // False means the operation is still not ready and stays pending for another try.
  if (!m_attempt(error, bytes))
    return false;
  finish(error, bytes);
  return true;
}

void PendingIo::cancel() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!m_done)
    finish(ERROR_OPERATION_ABORTED, 0);
}

// The caller holds m_lock. The results are written before the event is set, so a thread it wakes
// finds them. Clearing the attempt frees whatever it captured.
void PendingIo::finish(DWORD error, DWORD bytes) {
  m_done = true;
  m_overlapped->Internal = error;
  m_overlapped->InternalHigh = bytes;
  m_attempt = nullptr;
  if (m_event) {
    m_event->detach(this);
    m_event->signal().set();
  }
}

BOOL completeAtOnce(OVERLAPPED* overlapped, DWORD error, DWORD bytes, DWORD* transferred) {
  if (transferred)
    *transferred = bytes;
  if (overlapped) {
    overlapped->Internal = error;
    overlapped->InternalHigh = bytes;
    if (overlapped->hEvent)
      SetEvent(overlapped->hEvent);
  }
  SetLastError(error);
  return error == 0 ? TRUE : FALSE;
}

}  // namespace qvwin
