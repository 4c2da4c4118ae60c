// The objects behind kernel handles. Waiting is polling: a waitable object
// offers descriptors that poll readable when it may be signalled.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "win/Handle.h"

namespace qvwin {

struct Waitable {
  int fd;
  // Accepts the readiness (takes an auto-reset signal, completes pending
  // I/O); false sends the wait back to polling.
  std::function<bool()> take;
};

class KernelObject {
public:
  virtual ~KernelObject() = default;
  // Appends what a wait on this object polls; false for an object that
  // cannot be waited on.
  virtual bool addWaitables(std::vector<Waitable>&) { return false; }
};

HANDLE addHandle(std::shared_ptr<KernelObject> object);
// Null (and ERROR_INVALID_HANDLE) for a closed or unknown handle. The
// object stays alive while the caller holds it.
std::shared_ptr<KernelObject> findHandle(HANDLE handle);

template <class T>
std::shared_ptr<T> findHandleAs(HANDLE handle) {
  auto object = std::dynamic_pointer_cast<T>(findHandle(handle));
  if (!object)
    SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

// An eventfd-backed signal: the building block of events and thread ends.
// Its state is kept beside the descriptor too, so that setting a set
// signal or taking an unset one costs no system call.
class Signal {
public:
  explicit Signal(bool manualReset, bool initial = false);
  ~Signal();
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  void set();
  void reset();
  // Takes an auto-reset signal; for a manual one, whether it is set.
  bool take();
  bool isSet() const;
  int descriptor() const { return m_fd; }

private:
  int m_fd;
  bool m_manual;
  mutable std::mutex m_lock;
  bool m_set;  // what the descriptor holds; guarded by m_lock
};

// Waits until one of the descriptors polls readable and its `take` accepts
// it, or the time passes. Returns the index, -1 on time-out, -2 on failure.
int waitAny(const std::vector<Waitable>& waitables, DWORD milliseconds);

// The objects of one wait, kept alive while it lasts, and what it polls.
class WaitSet {
public:
  // False (with ERROR_INVALID_HANDLE) for a handle that is closed or
  // cannot be waited on.
  bool add(const HANDLE* handles, DWORD count);
  // What the wait reports as `result` when it comes.
  void add(Waitable waitable, DWORD result);
  // WAIT_OBJECT_0 plus the result of what came, WAIT_TIMEOUT or WAIT_FAILED.
  DWORD wait(DWORD milliseconds);

private:
  std::vector<std::shared_ptr<KernelObject>> m_objects;
  std::vector<Waitable> m_waitables;
  std::vector<DWORD> m_results;
};

}  // namespace qvwin
