/*
 * Runs each thread's message loop on top of poll. Posts and cross-thread sends go into the target
 * thread's queue under that queue's lock, and its wake signal is set afterwards. The owning thread
 * reads the queue through takeMessage: sent messages are answered first, then come posted
 * messages, the quit flag and finally painting. A sender waits until its SentMessage is done and
 * answers its own incoming sends meanwhile. No queue lock is held while a window procedure runs,
 * so procedures can post and send freely.
 */
#include "MessageQueue.h"

#include <poll.h>

#include <cerrno>

#include <chrono>
#include <unordered_map>

#include "WindowTable.h"
#include "win/Thread.h"
#include "win/Window.h"

namespace qvwin {
namespace {

// The lock guards only the map; ids are drawn from the atomic without it. Ids start at 1 because 0
// means "no id yet" in ThreadState.
struct QueueTable {
  std::mutex lock;
  std::unordered_map<DWORD, std::shared_ptr<MessageQueue>> queues;
  std::atomic<DWORD> nextThreadId{1};
};

QueueTable& queueTable() {
  static auto* instance = new QueueTable;  // threads may outlive the statics
  return *instance;
}

// The destructor covers threads that exit without calling endThread. After an explicit endThread
// the queue pointer is empty and nothing runs twice.
struct ThreadState {
  DWORD id = 0;
  std::shared_ptr<MessageQueue> queue;
  ~ThreadState() {
    if (queue)
      endThread();
  }
};

thread_local ThreadState t_thread;

void registerQueue(const std::shared_ptr<MessageQueue>& queue) {
  QueueTable& table = queueTable();
  std::lock_guard<std::mutex> guard(table.lock);
  table.queues[queue->threadId] = queue;
}

// Both bounds 0 means no filter; otherwise both ends are included.
bool inRange(UINT message, UINT first, UINT last) {
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

// A null filter accepts everything, -1 accepts only messages without a window, and a window
// accepts its own messages and those of its children.
bool forWindow(HWND messageWindow, HWND filter) {
  if (!filter)
    return true;
  if (filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1)))
    return messageWindow == nullptr;
  return messageWindow == filter || (messageWindow && IsChild(filter, messageWindow));
}

// Finds the next message for the filter; answers sent messages first.
bool takeMessage(MessageQueue& queue, MSG* message, HWND filter, UINT first, UINT last, bool remove) {
  // Must come before the lock below: answering takes the same non-recursive mutex. Anything the
  // called procedures post here is then found by the scan.
  answerSentMessages(queue);
  {
    std::lock_guard<std::mutex> guard(queue.lock);
    // Counts all posts as seen, even those the filter skips. With posts at 5, seen becomes 5, and
    // only a sixth post is news to hasNews.
    queue.seen = queue.posts;
    for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
      if (!inRange(it->message, first, last) || !forWindow(it->hwnd, filter))
        continue;
      *message = *it;
      // Erasing invalidates the iterator, which is fine only because the function returns before
      // the loop advances.
      if (remove)
        queue.posted.erase(it);
      return true;
    }
    // Quit waits until no posted message matches, and ignores the filter. Being a flag, several
    // PostQuitMessage calls before it is taken give one WM_QUIT with the last code.
    if (queue.quit) {
      *message = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, 0, {0, 0}};
      if (remove)
        queue.quit = false;
      return true;
    }
  }
  // Paint messages are never queued but derived from window state, so "remove" does not matter
  // here: the window keeps coming up until BeginPaint clears its needsPaint.
  if (!inRange(WM_PAINT, first, last))
    return false;
  if (HWND window = windowToPaint(queue.threadId, filter)) {
    *message = MSG{window, WM_PAINT, 0, 0, 0, {0, 0}};
    return true;
  }
  return false;
}

// One wake can stand for several events, or for one the caller does not want, so callers must
// check their condition again afterwards.
void waitForWake(MessageQueue& queue) {
  pollfd wake{queue.wake.descriptor(), POLLIN, 0};
  while (poll(&wake, 1, -1) < 0 && errno == EINTR) {
  }
  queue.wake.take();
}

// Sends do not raise the posts counter, so the sent list is checked separately.
bool hasNews(MessageQueue& queue) {
  std::lock_guard<std::mutex> guard(queue.lock);
  return queue.posts != queue.seen || !queue.sent.empty();
}

// The caller must hold queue.lock.
void addMessage(MessageQueue& queue, const MSG& message) {
  queue.posted.push_back(message);
  ++queue.posts;
}

}  // namespace

DWORD newThreadId() {
  return queueTable().nextThreadId++;
}

void prepareThread(DWORD threadId) {
  registerQueue(std::make_shared<MessageQueue>(threadId));
}

// Picks up the queue from prepareThread, including messages posted before the thread ran. Setting
// the id here keeps GetCurrentThreadId from drawing a different one.
void adoptThread(DWORD threadId) {
  t_thread.id = threadId;
  t_thread.queue = queueOf(threadId);
}

void endThread() {
  // Windows go first, while the queue is still in place, so that code run by their destruction
  // finds this queue through currentQueue.
  for (HWND window : windowsOfThread(t_thread.id))
    DestroyWindow(window);
  std::shared_ptr<MessageQueue> queue = std::move(t_thread.queue);
  if (!queue)
    return;
  {
    QueueTable& table = queueTable();
    std::lock_guard<std::mutex> guard(table.lock);
    table.queues.erase(queue->threadId);
  }
  std::deque<std::shared_ptr<SentMessage>> unanswered;
  {
    std::lock_guard<std::mutex> guard(queue->lock);
    // Set under the lock that SendMessageW checks it under: a send either gets into the list
    // swapped out here and is answered below, or sees the flag and gives up.
    queue->ended = true;
    unanswered.swap(queue->sent);
  }
  for (auto& sent : unanswered) {
    // The result stays 0. Marking done must precede the wake, or the sender could wake, find
    // nothing and sleep again.
    sent->done = true;
    sent->sender->wake.set();
  }
}

// The shared pointer keeps the queue alive even if its thread ends right after the lookup.
std::shared_ptr<MessageQueue> queueOf(DWORD threadId) {
  QueueTable& table = queueTable();
  std::lock_guard<std::mutex> guard(table.lock);
  auto it = table.queues.find(threadId);
  return it == table.queues.end() ? nullptr : it->second;
}

std::shared_ptr<MessageQueue> currentQueue() {
  if (!t_thread.queue) {
    t_thread.queue = std::make_shared<MessageQueue>(GetCurrentThreadId());
    registerQueue(t_thread.queue);
  }
  return t_thread.queue;
}

LRESULT callWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<WindowEntry> entry = findWindow(window);
  if (!entry)
    return 0;
  if (entry->threadId == 0)
    return foreignWindowMessage(window, message, wParam, lParam);
  WNDPROC procedure;
  {
    // Only the pointer is copied under the lock. A procedure that sends to another window comes
    // back here and would deadlock if the lock were still held.
    std::lock_guard<std::mutex> guard(windowTable().lock);
    procedure = entry->procedure;
  }
  return CallWindowProcW(procedure, window, message, wParam, lParam);
}

void answerSentMessages(MessageQueue& queue) {
  for (;;) {
    std::shared_ptr<SentMessage> sent;
    {
      std::lock_guard<std::mutex> guard(queue.lock);
      if (queue.sent.empty())
        return;
      sent = queue.sent.front();
      // Taken off before the call, so a nested call from within the procedure cannot answer the
      // same message twice.
      queue.sent.pop_front();
    }
    sent->result = callWindow(sent->window, sent->message, sent->wParam, sent->lParam);
    // The result must be stored first, as the sender reads it as soon as it sees done.
    sent->done = true;
    sent->sender->wake.set();
  }
}

}  // namespace qvwin

DWORD GetCurrentThreadId() {
  if (qvwin::t_thread.id == 0)
    qvwin::t_thread.id = qvwin::newThreadId();
  return qvwin::t_thread.id;
}

BOOL PeekMessageW(MSG* message, HWND window, UINT first, UINT last, UINT remove) {
  if (!message)
    return FALSE;
  return qvwin::takeMessage(*qvwin::currentQueue(), message, window, first, last, (remove & PM_REMOVE) != 0);
}

BOOL GetMessageW(MSG* message, HWND window, UINT first, UINT last) {
  if (!message || (window && window != reinterpret_cast<HWND>(static_cast<intptr_t>(-1)) && !IsWindow(window))) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  auto queue = qvwin::currentQueue();
  // A wake set between the failed look and the poll stays set, so a message arriving in that gap
  // is not missed.
  while (!qvwin::takeMessage(*queue, message, window, first, last, true))
    qvwin::waitForWake(*queue);
  return message->message == WM_QUIT ? 0 : 1;
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  auto queue = qvwin::queueOf(threadId);
  if (!queue) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> guard(queue->lock);
    // The thread may have ended between the lookup and this lock.
    if (queue->ended) {
      SetLastError(ERROR_INVALID_THREAD_ID);
      return FALSE;
    }
    qvwin::addMessage(*queue, MSG{nullptr, message, wParam, lParam, 0, {0, 0}});
  }
  queue->wake.set();
  return TRUE;
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!window)
    return PostThreadMessageW(GetCurrentThreadId(), message, wParam, lParam);
  auto entry = qvwin::findWindow(window);
  if (!entry)
    return FALSE;
  // Thread id 0 marks a window with no queue here; the message is handed on at once and its result
  // dropped.
  if (entry->threadId == 0) {
    qvwin::foreignWindowMessage(window, message, wParam, lParam);
    return TRUE;
  }
  auto queue = qvwin::queueOf(entry->threadId);
  if (!queue)
    return FALSE;
  {
    std::lock_guard<std::mutex> guard(queue->lock);
    qvwin::addMessage(*queue, MSG{window, message, wParam, lParam, 0, {0, 0}});
  }
  queue->wake.set();
  return TRUE;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto entry = qvwin::findWindow(window);
  if (!entry)
    return 0;
  // A window of this thread is called directly, ahead of anything posted.
  if (entry->threadId == 0 || entry->threadId == GetCurrentThreadId())
    return qvwin::callWindow(window, message, wParam, lParam);
  auto owner = qvwin::queueOf(entry->threadId);
  if (!owner)
    return 0;
  auto self = qvwin::currentQueue();
  // Shared by this thread and the owner's queue, and it holds the sender's queue so that the reply
  // can wake it.
  auto sent = std::make_shared<qvwin::SentMessage>();
  sent->window = window;
  sent->message = message;
  sent->wParam = wParam;
  sent->lParam = lParam;
  sent->sender = self;
  {
    std::lock_guard<std::mutex> guard(owner->lock);
    if (owner->ended)
      return 0;
    owner->sent.push_back(sent);
  }
  owner->wake.set();
  // While waiting, this thread answers what others send to it, so that two
  // threads sending to each other do not wait for ever.
  while (!sent->done) {
    qvwin::answerSentMessages(*self);
    // The reply may have come while other messages were being answered.
    if (sent->done)
      break;
    qvwin::waitForWake(*self);
  }
  // A wake taken here may have been meant for a posted message as well.
  self->wake.set();
  return sent->result;
}

LRESULT DispatchMessageW(const MSG* message) {
  if (!message || !message->hwnd)
    return 0;
  return qvwin::callWindow(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL TranslateMessage(const MSG*) {
  return FALSE;
}

void PostQuitMessage(int exitCode) {
  auto queue = qvwin::currentQueue();
  {
    std::lock_guard<std::mutex> guard(queue->lock);
    queue->quit = true;
    queue->quitCode = exitCode;
    // Quit is not in the posted list, so it is counted by hand; otherwise hasNews would miss it.
    ++queue->posts;
  }
  queue->wake.set();
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, DWORD) {
  if (waitAll && count > 1) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return WAIT_FAILED;
  }
  auto queue = qvwin::currentQueue();
  // News since the last look returns at once, before the handles are examined. With 2 handles the
  // result is WAIT_OBJECT_0 + 2.
  if (qvwin::hasNews(*queue))
    return WAIT_OBJECT_0 + count;
  qvwin::WaitSet waits;
  if (!waits.add(handles, count))
    return WAIT_FAILED;
  // The queue takes the index after the last handle. A wake left over from messages already seen
  // is used up by take() and does not count as ready, because hasNews is false.
  waits.add({queue->wake.descriptor(), [&queue] { return queue->wake.take() && qvwin::hasNews(*queue); }}, count);
  return waits.wait(milliseconds);
}
