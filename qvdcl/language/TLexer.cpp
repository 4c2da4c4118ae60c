/*
 * Wraps the generated lexer and replaces two of its function pointers, for reporting errors and
 * for giving the next token. The replacements are static because the runtime passes them its own
 * structs, and they reach their TLexer through the owner field set in the constructor. The saved
 * runtime function still does the lexing, while nextToken charges each token to a budget shared by
 * all sources of the load.
 */
#include "language/TLexer.h"

#include "DCLLexer.h"
#include "language/SyntaxErrors.h"

namespace DCLNamespace {

namespace {

TLexer* ownerOf(pANTLR3_LEXER lexer) { return static_cast<pDCLLexer>(lexer->ctx)->owner; }

}  // namespace

TLexer::TLexer(pANTLR3_INPUT_STREAM input, ParseContext& context) : context_(context), lexer_(DCLLexerNew(input)) {
  if (!lexer_)
    return;
  lexer_->owner = this;
  pANTLR3_BASE_RECOGNIZER recognizer = lexer_->pLexer->rec;
  recognizer->reportError = reportError;
  pANTLR3_TOKEN_SOURCE source = recognizer->state->tokSource;
  // Saved before the replacement goes in, or nextToken would call itself.
  runtimeNextToken_ = source->nextToken;
  source->nextToken = nextToken;
}

TLexer::~TLexer() {
  if (lexer_)
    lexer_->free(lexer_);
}

pANTLR3_TOKEN_SOURCE TLexer::tokenSource() const { return lexer_ ? TOKENSOURCE(lexer_) : nullptr; }

// Composes the message instead of printing it, and frees the error record.
void TLexer::reportError(pANTLR3_BASE_RECOGNIZER recognizer) {
  auto* lexer = static_cast<pANTLR3_LEXER>(recognizer->super);
  recognizer->state->errorCount++;
  sinkMessage(ownerOf(lexer)->context_.messages, composeLexerMessage(lexer, recognizer->state->exception));
  forgetErrors(recognizer);
}

// Past the load's share of tokens the lexer reports an error where it stands
// and ends its input there.
pANTLR3_COMMON_TOKEN TLexer::nextToken(pANTLR3_TOKEN_SOURCE source) {
  auto* lexer = static_cast<pANTLR3_LEXER>(source->super);
  TLexer* self = ownerOf(lexer);
  pANTLR3_COMMON_TOKEN token = self->runtimeNextToken_(source);
  if (token->getType(token) == ANTLR3_TOKEN_EOF)
    return token;
  if (self->context_.tokensLeft > 0) {
    --self->context_.tokensLeft;
    return token;
  }
  pANTLR3_INPUT_STREAM input = lexer->input;
  // The record must exist first, since reportError composes its message from it.
  lexer->rec->exConstruct(lexer->rec);
  lexer->rec->reportError(lexer->rec);
  // Seeking takes an address here, so the start of the data plus its size is the end of input.
  input->istream->seek(input->istream,
                       static_cast<ANTLR3_MARKER>(reinterpret_cast<uintptr_t>(input->data)) + input->size(input));
  return self->runtimeNextToken_(source);
}

}  // namespace DCLNamespace
