#include <map>
#include <mutex>

#include "KernelObject.h"

namespace qvwin {
namespace {

struct HandleTable {
  std::mutex lock;
  std::map<uintptr_t, std::shared_ptr<KernelObject>> objects;
  uintptr_t next = 0x1000;
};

HandleTable& table() {
  static auto* instance = new HandleTable;  // outlives static destructors
  return *instance;
}

thread_local DWORD t_lastError = ERROR_SUCCESS;

}  // namespace

HANDLE addHandle(std::shared_ptr<KernelObject> object) {
  HandleTable& handles = table();
  std::lock_guard<std::mutex> hold(handles.lock);
  uintptr_t value = handles.next;
  handles.next += 4;
  handles.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> findHandle(HANDLE handle) {
  HandleTable& handles = table();
  std::lock_guard<std::mutex> hold(handles.lock);
  auto it = handles.objects.find(reinterpret_cast<uintptr_t>(handle));
  if (it == handles.objects.end()) {
    t_lastError = ERROR_INVALID_HANDLE;
    return nullptr;
  }
  return it->second;
}

}  // namespace qvwin

DWORD GetLastError() {
  return qvwin::t_lastError;
}

void SetLastError(DWORD error) {
  qvwin::t_lastError = error;
}

BOOL CloseHandle(HANDLE handle) {
  std::shared_ptr<qvwin::KernelObject> closed;
  {
    qvwin::HandleTable& handles = qvwin::table();
    std::lock_guard<std::mutex> hold(handles.lock);
    auto it = handles.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == handles.objects.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    closed = std::move(it->second);
    handles.objects.erase(it);
  }
  return TRUE;  // the object goes when its last user lets go, outside the lock
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  auto object = qvwin::findHandle(handle);
  return object ? object->wait(milliseconds) : WAIT_FAILED;
}
