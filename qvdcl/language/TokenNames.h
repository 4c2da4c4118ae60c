// The token vocabulary shared by the lexer and the parser: "<invalid>",
// "<EOR>", "<DOWN>", "<UP>", the grammar's token names in ASCII order and the
// five literal tokens, indexed by token type.
#pragma once
#include <antlr3.h>

namespace DCLNamespace {

constexpr ANTLR3_UINT32 kTokenNameCount = 71;
constexpr ANTLR3_UINT32 kOpenBrace = 69;
constexpr ANTLR3_UINT32 kCloseBrace = 70;

pANTLR3_UINT8* tokenNames();

}  // namespace DCLNamespace
