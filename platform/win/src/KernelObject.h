// The objects behind kernel handles, kept in one table per process. A
// handle value is never reused while the process lives, so a closed handle
// fails cleanly instead of reaching a new object.
#pragma once
#include <memory>

#include "win/Handle.h"

namespace qvwin {

class KernelObject {
public:
  virtual ~KernelObject() = default;
  // WAIT_OBJECT_0 when signalled within the time, else WAIT_TIMEOUT.
  virtual DWORD wait(DWORD) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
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

}  // namespace qvwin
