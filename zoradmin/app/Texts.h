// The program's texts and messages: each text is read by its string id
// from the resource module zorres, falling back to its built-in default.
#pragma once
#include <string>

#include "win/Types.h"

class CWnd;

namespace zoradmin {

// zorres, loaded by name once (before the program starts).
HINSTANCE resources();
std::wstring text(int id, const wchar_t* fallback);
// A message box with the program's caption (string 2618) and the
// information icon unless `type` names another.
int message(const std::wstring& text, UINT type = 0);
// The text of the id formatted with one name ("%s").
std::wstring format(int id, const wchar_t* fallback, const std::wstring& name);
// Message 2242: the name holds characters the server refuses.
std::wstring invalidNameText();
// Message 2267: the server refused.
std::wstring serverErrorText();
// Equal texts, letter case aside.
bool sameIgnoringCase(const std::wstring& a, const std::wstring& b);

}  // namespace zoradmin
