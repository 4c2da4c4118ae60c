// A handle that ReadFile and WriteFile serve: a regular file or a pipe end.
#pragma once
#include <memory>

#include "KernelObject.h"
#include "PendingIo.h"

namespace qvwin {

class IoObject : public KernelObject {
public:
  virtual BOOL read(void* buffer, DWORD size, DWORD* read, OVERLAPPED* overlapped) = 0;
  virtual BOOL write(const void* buffer, DWORD size, DWORD* written, OVERLAPPED* overlapped) = 0;
  // The operation in progress that writes into the record, or null.
  virtual std::shared_ptr<PendingIo> pendingFor(const OVERLAPPED*) { return nullptr; }
  virtual void cancel() {}
  // The descriptor of a regular file, -1 for a pipe end.
  virtual int descriptor() const { return -1; }
};

// Fills the record for an operation that completed at once and sets its
// event; returns the call's result with the last error set.
BOOL completeAtOnce(OVERLAPPED* overlapped, DWORD error, DWORD bytes, DWORD* transferred);

}  // namespace qvwin

namespace qvwin {

// "\\.\pipe\NAME", any case.
bool isPipeName(LPCWSTR path);
// The client end of a pipe, or null with the last error set.
HANDLE openPipeClient(LPCWSTR name);

}  // namespace qvwin
