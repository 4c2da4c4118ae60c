// Every lexical and syntax error of a DCL source becomes one message: the
// runtime's error record is composed into the text a user reads, and the text
// is appended to the message list instead of going to the console.
#pragma once
#include <antlr3.h>

#include <string>

#include "support/DCLMessageList.h"

namespace DCLNamespace {

// Error kinds the parser's actions raise, numbered after the runtime's own.
enum ActionErrorType : ANTLR3_UINT32 {
  // A tile definition whose name is taken, or a base tile word defined in a
  // dialog file.
  kTileNameisExisted = 110,
  // A string value holding a carriage return and a line feed.
  kTileParserError = 111,
  // An attribute word with a value of a kind it does not accept.
  kTileAttributeTypeError = 112,
  // An include of a file that is being parsed already.
  kIncludeCycle = 113,
  // Includes inside includes beyond the depth a load allows.
  kIncludeTooDeep = 114,
  // Bodies inside bodies beyond the depth a load allows.
  kBodyTooDeep = 115,
};

// REQUIRES: ex comes from a parser and tokenNames is its token-name table.
std::string composeParserMessage(pANTLR3_EXCEPTION ex, pANTLR3_UINT8* tokenNames);
// REQUIRES: ex comes from lexer, whose input is an 8-bit stream.
std::string composeLexerMessage(pANTLR3_LEXER lexer, pANTLR3_EXCEPTION ex);
// Converts the narrow message to wide text and appends it; without a list
// the message is dropped.
void sinkMessage(DCLMessageList* messages, const std::string& narrow);
// Frees the recognizer's error records once they are reported, so that the
// next error gets a record of its own and a long run of errors does not
// pile up records until the source ends.
void forgetErrors(pANTLR3_BASE_RECOGNIZER recognizer);

}  // namespace DCLNamespace
