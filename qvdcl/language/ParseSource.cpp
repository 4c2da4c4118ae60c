#include <antlr3.h>

#include "language/ParseContext.h"
#include "language/TLexer.h"
#include "language/TParser.h"

namespace DCLNamespace {

// Each source gets its own input, lexer, token stream and parser, so that
// error recovery and error counts never cross from one source to another.
bool parseSource(const std::string& bytes, const std::string& sourceName, ParseContext& context) {
  pANTLR3_INPUT_STREAM input =
      antlr3StringStreamNew(reinterpret_cast<pANTLR3_UINT8>(const_cast<char*>(bytes.data())), ANTLR3_ENC_8BIT,
                            static_cast<ANTLR3_UINT32>(bytes.size()),
                            reinterpret_cast<pANTLR3_UINT8>(const_cast<char*>(sourceName.c_str())));
  if (!input)
    return false;
  // The runtime starts the first line at position -1; every line starts at 0.
  input->charPositionInLine = 0;
  bool ok = false;
  {
    TLexer lexer(input, context);
    pANTLR3_COMMON_TOKEN_STREAM tokens =
        lexer.tokenSource() ? antlr3CommonTokenStreamSourceNew(ANTLR3_SIZE_HINT, lexer.tokenSource()) : nullptr;
    if (tokens) {
      TreeBuilder builder(context);
      TParser parser(tokens, builder, context.messages);
      ok = parser.dclFile();
    }
    if (tokens)
      tokens->free(tokens);
  }
  input->close(input);
  return ok;
}

}  // namespace DCLNamespace
