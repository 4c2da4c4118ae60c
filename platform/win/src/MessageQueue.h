// Per-thread message queues and the stand-in's thread ids. A thread gets
// its queue on first use, or at creation when the stand-in starts it; the
// queue and the thread's windows go when the thread ends.
#pragma once
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

#include "KernelObject.h"
#include "win/Message.h"

namespace qvwin {

struct MessageQueue;

// A message sent to a window of another thread, waiting for its reply.
struct SentMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  LRESULT result = 0;
  std::atomic<bool> done{false};
  std::shared_ptr<MessageQueue> sender;
};

struct MessageQueue {
  explicit MessageQueue(DWORD thread) : threadId(thread) {}
  const DWORD threadId;
  std::mutex lock;
  std::deque<MSG> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;
  // Messages posted or sent so far, and how many of them the thread's
  // last look at its queue had seen: MsgWaitForMultipleObjects waits for
  // news only.
  uint64_t posts = 0;
  uint64_t seen = 0;
  bool quit = false;
  int quitCode = 0;
  bool ended = false;
  // Set by every post, send and reply; the owner polls it while it waits.
  Signal wake{false};
};

DWORD newThreadId();
// Gives the next thread to start its id and queue before it runs.
void prepareThread(DWORD threadId);
// In the new thread, first thing.
void adoptThread(DWORD threadId);
// In an ending thread: destroys its windows, answers messages still sent
// to it, and drops its queue.
void endThread();

std::shared_ptr<MessageQueue> queueOf(DWORD threadId);
std::shared_ptr<MessageQueue> currentQueue();

// Calls the window's procedure on this thread (0 for a window that is gone).
LRESULT callWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Answers the messages that other threads sent to this thread's windows.
void answerSentMessages(MessageQueue& queue);

}  // namespace qvwin
