// An event. While overlapped I/O that names the event is pending, a wait
// on the event also polls the I/O's descriptor and completes the operation
// when it can go on, which is what sets the event.
#pragma once
#include <mutex>

#include "KernelObject.h"

namespace qvwin {

class PendingIo;

class EventObject : public KernelObject {
public:
  EventObject(bool manualReset, bool initial);
  bool addWaitables(std::vector<Waitable>& out) override;
  Signal& signal() { return m_signal; }

  // Clears the event and lets its waits drive the operation.
  void attach(const std::shared_ptr<PendingIo>& io);
  void detach(const PendingIo* io);

private:
  std::shared_ptr<PendingIo> pendingIo() const;

  Signal m_signal;
  mutable std::mutex m_lock;
  std::weak_ptr<PendingIo> m_io;
};

}  // namespace qvwin
