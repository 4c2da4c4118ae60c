#include "win/Window.h"

#include "WindowTable.h"

using qvwin::WindowEntry;

qvwin::WindowTable& qvwin::windowTable() {
  static WindowTable instance;
  return instance;
}

namespace {
qvwin::WindowTable& table() {
  return qvwin::windowTable();
}
}  // namespace

HWND CreateWindowExW(DWORD, LPCWSTR className, LPCWSTR windowName, DWORD, int, int, int, int,
                     HWND parent, HMENU, HINSTANCE, void*) {
  auto entry = std::make_unique<WindowEntry>(
      WindowEntry{className ? className : L"", windowName ? windowName : L"", parent});
  // The entry's address is unique while it lives, so it serves as the handle.
  auto window = reinterpret_cast<HWND>(entry.get());
  std::lock_guard<std::mutex> guard(table().lock);
  table().windows.emplace(window, std::move(entry));
  return window;
}

BOOL DestroyWindow(HWND window) {
  std::lock_guard<std::mutex> guard(table().lock);
  return table().windows.erase(window) ? TRUE : FALSE;
}

BOOL IsWindow(HWND window) {
  std::lock_guard<std::mutex> guard(table().lock);
  return window && table().windows.count(window) ? TRUE : FALSE;
}
