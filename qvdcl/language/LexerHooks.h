// What the generated lexer's actions and context need.
#pragma once
#include <antlr3.h>

#include "win/CodePage.h"

namespace DCLNamespace {

class TLexer;

// A byte that starts a double-byte character in the system ANSI code page.
inline bool isLeadByte(ANTLR3_UCHAR c) { return c <= 0xFF && IsDBCSLeadByte(static_cast<BYTE>(c)); }

}  // namespace DCLNamespace
