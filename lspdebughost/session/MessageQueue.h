// The editor's messages between the pipe thread and the parse thread. The
// ready signal lets the parse thread take one message at a time: each
// message taken consumes it, and it comes back only when the host has
// reacted to the message.
#pragma once
#include <atomic>
#include <deque>
#include <string>

#include "win/Sync.h"

class CQvMessageQueue {
public:
  CQvMessageQueue();
  ~CQvMessageQueue();
  CQvMessageQueue(const CQvMessageQueue&) = delete;
  CQvMessageQueue& operator=(const CQvMessageQueue&) = delete;

  // An empty text is dropped.
  void push(const std::string& text);
  // Waits for a message and the ready signal. False (giving the signal
  // back) when there was none after all; once closed it does not wait.
  bool pop(std::string& text);
  void clear();
  void close();
  // Gives the ready signal back.
  void ready() { SetEvent(readyEvent); }

private:
  std::atomic<bool> closed{false};
  HANDLE readyEvent;
  HANDLE dataEvent;
  CRITICAL_SECTION lock;
  std::deque<std::string> messages;
};
