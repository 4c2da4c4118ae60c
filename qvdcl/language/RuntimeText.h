// Texts of the ANTLR 3 runtime's strings and tokens as narrow strings; they
// may hold any byte, NUL included.
#pragma once
#include <antlr3.h>

#include <string>

namespace DCLNamespace {

// Empty for a null string.
std::string textOf(pANTLR3_STRING text);
// "<EOF>" for the end of input.
std::string tokenText(pANTLR3_COMMON_TOKEN token);

}  // namespace DCLNamespace
