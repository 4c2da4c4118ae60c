// Conversions between wide text and UTF-8 at the boundary to POSIX calls.
#pragma once
#include <string>
#include <string_view>

#include "win/Types.h"

namespace qvwin {
QVWIN_API std::string utf8(std::wstring_view text);
QVWIN_API std::wstring wide(std::string_view text);
// A path as the system writes it ("\\"-separated) for a POSIX call: UTF-8
// with "/" separators.
QVWIN_API std::string localPath(std::wstring_view path);
// UTF-16 code units for files, shared blocks and records that store them;
// characters beyond the BMP become surrogate pairs. A lone surrogate read
// back stays as the unit it is.
QVWIN_API std::u16string utf16(std::wstring_view text);
QVWIN_API std::wstring fromUtf16(std::u16string_view units);
}  // namespace qvwin
