// Window properties, the desktop window and the foreground window.
#include "WindowTable.h"
#include "win/Error.h"

namespace qvwin {

// The desktop is no entry of the table: a fixed handle that GetWindow and
// GetWindowRect know.
const HWND kDesktopWindow = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10));

}  // namespace qvwin

BOOL SetPropW(HWND window, LPCWSTR name, HANDLE data) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return qvwin::withWindow(window, [&](qvwin::WindowEntry& entry) { entry.props[name] = data; }) ? TRUE : FALSE;
}

HANDLE GetPropW(HWND window, LPCWSTR name) {
  HANDLE data = nullptr;
  if (name)
    qvwin::withWindow(window, [&](qvwin::WindowEntry& entry) {
      auto found = entry.props.find(name);
      if (found != entry.props.end())
        data = found->second;
    });
  return data;
}

HANDLE RemovePropW(HWND window, LPCWSTR name) {
  HANDLE data = nullptr;
  if (name)
    qvwin::withWindow(window, [&](qvwin::WindowEntry& entry) {
      auto found = entry.props.find(name);
      if (found != entry.props.end()) {
        data = found->second;
        entry.props.erase(found);
      }
    });
  return data;
}

HWND GetDesktopWindow() {
  return qvwin::kDesktopWindow;
}

BOOL SetForegroundWindow(HWND window) {
  if (!IsWindow(window))
    return FALSE;
  SetActiveWindow(window);
  return TRUE;
}
