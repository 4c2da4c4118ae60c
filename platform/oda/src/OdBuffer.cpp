/*
 * Copies a string with its terminating zero into a new[] buffer, and frees such a buffer, nulling
 * the caller's pointer.
 */
#include "oda/OdBuffer.h"

#include <cstring>

wchar_t* odutNewBuffer(const OdString& text) {
  auto* buffer = new wchar_t[static_cast<size_t>(text.getLength()) + 1];
  std::wmemcpy(buffer, text.c_str(), static_cast<size_t>(text.getLength()) + 1);
  return buffer;
}

void odutDelBuffer(wchar_t*& buffer) {
  delete[] buffer;
  buffer = nullptr;
}
