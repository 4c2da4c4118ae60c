// Text at the library's edges: the table speaks wide text, SQLite UTF-8.
#ifndef ZORAUTH_TEXT_H
#define ZORAUTH_TEXT_H

#include <string>

namespace zorauth {

std::string utf8(const wchar_t *text);
std::string utf8(const std::wstring &text);
std::wstring wide(const std::string &text);
// The form in which names are compared: lower case.
std::string foldedKey(const wchar_t *text);
// A text argument that is missing or empty.
bool blank(const wchar_t *text);

} // namespace zorauth

#endif
