// Values as the dialect prints them: prin1 writes strings quoted with
// their escapes, princ writes them as they are. Printing never recurses.
#pragma once
#include <string>

#include "lisp/Value.h"

// At most `limit` characters (then "..."), for the debugger's texts.
QVLISP_API std::wstring lispToString(const LispValue& value, bool quoted, size_t limit = std::wstring::npos);
// A real as the dialect prints it: six significant digits, always with a
// decimal point or an exponent.
QVLISP_API std::wstring lispRealText(double value);
