// The one UTF-8 codec of the win area, shared by the text helpers and the
// code-page conversions.
#pragma once
#include <string>
#include <string_view>

namespace qvwin {
// Appends the UTF-8 form of text; a value that is no code point (beyond the
// last one, or a surrogate) is written as U+FFFD.
void appendUtf8(std::string& out, std::wstring_view text);
// Appends the characters of text. A byte that can't start a sequence, a
// sequence cut short, an overlong form, a surrogate and a value beyond the
// last code point each read as one U+FFFD, or fail the call when strict.
bool appendWide(std::wstring& out, std::string_view text, bool strict);
}  // namespace qvwin
