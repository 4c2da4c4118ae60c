#include <cstdarg>
#include <cwchar>
#include <string>
#include <vector>

#include "host/Console.h"
#include "host/EdInput.h"

namespace {

// The system writes %s and %c for wide arguments; glibc reads them as
// narrow unless they carry the l length.
std::wstring widenConversions(const wchar_t* format) {
  std::wstring out;
  for (const wchar_t* p = format; *p; ++p) {
    out += *p;
    if (*p != L'%')
      continue;
    if (p[1] == L'%') {
      out += *++p;
      continue;
    }
    while (p[1] && wcschr(L"-+ #0123456789.*", p[1]))
      out += *++p;
    bool hasLength = p[1] && wcschr(L"hlLqjzt", p[1]);
    if (!hasLength && (p[1] == L's' || p[1] == L'c'))
      out += L'l';
  }
  return out;
}

}  // namespace

int qvutPrintf(const wchar_t* format, ...) {
  if (!format)
    return 0;
  std::wstring wideFormat = widenConversions(format);
  std::vector<wchar_t> buffer(1024);
  for (;;) {
    va_list args;
    va_start(args, format);
    int n = vswprintf(buffer.data(), buffer.size(), wideFormat.c_str(), args);
    va_end(args);
    if (n >= 0) {
      QvHostConsole::instance().print(buffer.data());
      return n;
    }
    if (buffer.size() >= (1u << 22))
      return -1;
    buffer.resize(buffer.size() * 4);
  }
}
