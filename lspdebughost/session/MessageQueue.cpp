/*
 * Passes texts from a pushing thread to a popping one: the critical section guards the deque,
 * while two auto-reset events do the waiting, dataEvent for new text and readyEvent for leave to
 * take the next one.
 */
#include "session/MessageQueue.h"

// readyEvent starts signalled, so the first message needs no ready() before it.
CQvMessageQueue::CQvMessageQueue()
    : readyEvent(CreateEventW(nullptr, FALSE, TRUE, nullptr)), dataEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
  InitializeCriticalSection(&lock);
}

CQvMessageQueue::~CQvMessageQueue() {
  CloseHandle(readyEvent);
  CloseHandle(dataEvent);
  DeleteCriticalSection(&lock);
}

void CQvMessageQueue::push(const std::string& text) {
  if (text.empty())
    return;
  EnterCriticalSection(&lock);
  messages.push_back(text);
  LeaveCriticalSection(&lock);
  SetEvent(dataEvent);
}

bool CQvMessageQueue::pop(std::string& text) {
  if (!closed) {
    EnterCriticalSection(&lock);
    bool empty = messages.empty();
    LeaveCriticalSection(&lock);
    if (empty) {
      WaitForSingleObject(dataEvent, INFINITE);
      if (!closed)
        WaitForSingleObject(readyEvent, INFINITE);
    } else {
      WaitForSingleObject(readyEvent, INFINITE);
    }
  }
  EnterCriticalSection(&lock);
  bool found = !messages.empty();
  if (found) {
    text = std::move(messages.front());
    messages.pop_front();
  }
  LeaveCriticalSection(&lock);
  // A push that pop() took without waiting leaves dataEvent set, so a later pop() can wake to an
  // empty queue. Keeping the ready signal then would block the next message.
  if (!found)
    SetEvent(readyEvent);
  return found;
}

void CQvMessageQueue::clear() {
  EnterCriticalSection(&lock);
  messages.clear();
  LeaveCriticalSection(&lock);
}

void CQvMessageQueue::close() {
  // The flag goes up before the event, so a pop() woken by it skips the wait for readyEvent.
  closed = true;
  clear();
  SetEvent(dataEvent);
}
