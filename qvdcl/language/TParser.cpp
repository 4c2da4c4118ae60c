#include "language/TParser.h"

#include "DCLParser.h"
#include "language/SyntaxErrors.h"
#include "language/TokenNames.h"

namespace DCLNamespace {

namespace {

TParser* ownerOf(pANTLR3_BASE_RECOGNIZER recognizer) {
  auto* parser = static_cast<pANTLR3_PARSER>(recognizer->super);
  return static_cast<pDCLParser>(parser->super)->owner;
}

}  // namespace

TParser::TParser(pANTLR3_COMMON_TOKEN_STREAM tokens, TreeBuilder& builder, DCLMessageList* messages)
    : messages_(messages), parser_(DCLParserNew(tokens)) {
  if (!parser_)
    return;
  builder.attach(parser_->pParser->rec);
  parser_->pParser->super = parser_;  // the generated code leaves it unset
  parser_->owner = this;
  parser_->builder = &builder;
  pANTLR3_BASE_RECOGNIZER recognizer = parser_->pParser->rec;
  recognizer->state->tokenNames = tokenNames();
  runtimeReportError_ = recognizer->reportError;
  recognizer->reportError = reportError;
  recognizer->displayRecognitionError = displayRecognitionError;
}

TParser::~TParser() {
  if (parser_)
    parser_->free(parser_);
}

bool TParser::dclFile() { return parser_ && parser_->dclFile(parser_); }

// The runtime decides whether to report (not while it recovers from an
// earlier error); the record is freed either way.
void TParser::reportError(pANTLR3_BASE_RECOGNIZER recognizer) {
  ownerOf(recognizer)->runtimeReportError_(recognizer);
  forgetErrors(recognizer);
}

void TParser::displayRecognitionError(pANTLR3_BASE_RECOGNIZER recognizer, pANTLR3_UINT8* tokenNames) {
  sinkMessage(ownerOf(recognizer)->messages_, composeParserMessage(recognizer->state->exception, tokenNames));
}

}  // namespace DCLNamespace
