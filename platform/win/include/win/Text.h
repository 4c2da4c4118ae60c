// Conversions between wide text and UTF-8 at the boundary to POSIX calls.
#pragma once
#include <string>
#include <string_view>

#include "win/Types.h"

namespace qvwin {
QVWIN_API std::string utf8(std::wstring_view text);
QVWIN_API std::wstring wide(std::string_view text);
}  // namespace qvwin
