// One overlapped operation in progress (a pipe connect or read). Its
// result is written into the caller's OVERLAPPED record: `Internal` holds
// kPending while it runs, then the Windows error code (0 for success), and
// `InternalHigh` the bytes moved.
#pragma once
#include <functional>
#include <memory>
#include <mutex>

#include "win/File.h"

namespace qvwin {

class EventObject;

constexpr ULONG_PTR kPending = 0x103;

class PendingIo : public std::enable_shared_from_this<PendingIo> {
public:
  // `attempt` tries the operation without blocking: false while it would
  // block; otherwise true with the error (0 on success) and byte count.
  using Attempt = std::function<bool(DWORD& error, DWORD& bytes)>;
  PendingIo(int fd, Attempt attempt, OVERLAPPED* overlapped, std::shared_ptr<EventObject> event);

  int descriptor() const { return m_fd; }
  OVERLAPPED* overlapped() const { return m_overlapped; }
  // True once the operation has completed, by this call or before.
  bool tryComplete();
  // Completes a pending operation with ERROR_OPERATION_ABORTED.
  void cancel();

private:
  void finish(DWORD error, DWORD bytes);

  std::mutex m_lock;
  int m_fd;
  Attempt m_attempt;
  OVERLAPPED* m_overlapped;
  std::shared_ptr<EventObject> m_event;
  bool m_done = false;
};

}  // namespace qvwin
