// The DCL lexer: the generated ANTLR 3 lexer over one source, whose errors
// become messages of the load, and which stops giving tokens once the load
// has used its share.
#pragma once
#include <antlr3.h>

#include "language/ParseContext.h"

struct DCLLexer_Ctx_struct;

namespace DCLNamespace {

class TLexer {
 public:
  // REQUIRES: input is an 8-bit stream that outlives the lexer.
  TLexer(pANTLR3_INPUT_STREAM input, ParseContext& context);
  ~TLexer();
  TLexer(const TLexer&) = delete;
  TLexer& operator=(const TLexer&) = delete;

  // Null when the runtime could not make the lexer.
  pANTLR3_TOKEN_SOURCE tokenSource() const;

 private:
  static void reportError(pANTLR3_BASE_RECOGNIZER recognizer);
  static pANTLR3_COMMON_TOKEN nextToken(pANTLR3_TOKEN_SOURCE source);

  ParseContext& context_;
  DCLLexer_Ctx_struct* lexer_;
  pANTLR3_COMMON_TOKEN (*runtimeNextToken_)(pANTLR3_TOKEN_SOURCE) = nullptr;
};

}  // namespace DCLNamespace
