#include "oda/OdString.h"

#include <cstdarg>
#include <vector>

OdString& OdString::format(const wchar_t* format, ...) {
  m_text.clear();
  if (!format)
    return *this;
  std::vector<wchar_t> buffer(512);
  // swprintf tells no length when the buffer is too small: grow until the
  // text fits, within reason.
  while (buffer.size() <= (1u << 20)) {
    va_list args;
    va_start(args, format);
    const int written = vswprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    if (written >= 0) {
      m_text.assign(buffer.data(), static_cast<size_t>(written));
      break;
    }
    buffer.resize(buffer.size() * 4);
  }
  return *this;
}
