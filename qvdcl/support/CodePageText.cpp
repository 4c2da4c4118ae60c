/*
 * Converts text in two calls, one that measures and one that fills a string of that size; a failed
 * measurement gives an empty string.
 */
#include "support/CodePageText.h"

#include "win/CodePage.h"

namespace DCLNamespace {

std::wstring toWide(std::string_view narrow) {
  // The Windows call treats a zero length as an error.
  if (narrow.empty())
    return {};
  int count = static_cast<int>(narrow.size());
  int size = MultiByteToWideChar(CP_ACP, 0, narrow.data(), count, nullptr, 0);
  std::wstring wide(static_cast<size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0)
    MultiByteToWideChar(CP_ACP, 0, narrow.data(), count, wide.data(), size);
  return wide;
}

std::string toNarrow(std::wstring_view wide) {
  if (wide.empty())
    return {};
  // With an explicit count the view needs no terminator, and none is added to the result.
  int count = static_cast<int>(wide.size());
  int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), count, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (size > 0)
    WideCharToMultiByte(CP_ACP, 0, wide.data(), count, narrow.data(), size, nullptr, nullptr);
  return narrow;
}

}  // namespace DCLNamespace
