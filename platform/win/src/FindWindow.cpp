/*
 * Finds the first window without a parent whose class and text equal the given ones; a null
 * argument matches any value.
 */
#include "win/FindWindow.h"

#include "WindowTable.h"

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  auto& table = qvwin::windowTable();
  std::lock_guard<std::mutex> guard(table.lock);
  for (const auto& [window, entry] : table.windows) {
    if (entry->parent)
      continue;
    if (className && entry->className != className)
      continue;
    if (windowName && entry->text != windowName)
      continue;
    return window;
  }
  return nullptr;
}
