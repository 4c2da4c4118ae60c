/*
 * Builds the text of one parser or lexer error from the runtime's exception record: where it
 * happened, the offending token or bytes, and a reason chosen by the error type. Phrases from the
 * message table are narrowed so that they can be joined with source bytes, and sinkMessage widens
 * the finished text again. The composers read the record without freeing it, so forgetErrors has
 * to run after them.
 */
#include "language/SyntaxErrors.h"

#include <cstdio>

#include "language/RuntimeText.h"
#include "language/TokenNames.h"
#include "support/CodePageText.h"
#include "support/MessageText.h"

namespace DCLNamespace {

namespace {

std::string text(MessageId id) { return toNarrow(messageText(id)); }

// A type outside the table, or any type when there is no table, is shown as its number, so 71
// gives "71" while 70 is the last that is looked up.
std::string tokenName(ANTLR3_UINT32 type, pANTLR3_UINT8* tokenNames) {
  if (tokenNames && type < kTokenNameCount)
    return reinterpret_cast<const char*>(tokenNames[type]);
  return std::to_string(type);
}

// Kinds set by TreeBuilder::raise and the runtime's own arrive in the same type field, which is
// why one switch serves both.
std::string displayText(pANTLR3_EXCEPTION ex, pANTLR3_UINT8* tokenNames) {
  switch (ex->type) {
    case ANTLR3_NO_VIABLE_ALT_EXCEPTION:
      return " : cannot match to any predicted input...\n";
    case ANTLR3_EARLY_EXIT_EXCEPTION:
      return " : missing elements...\n";
    case ANTLR3_UNWANTED_TOKEN_EXCEPTION:
      if (ex->expecting == ANTLR3_TOKEN_EOF)
        return " : Extraneous input - expected <EOF>\n";
      return " : Extraneous input - expected " + tokenName(ex->expecting, tokenNames) + " ...\n";
    case ANTLR3_MISSING_TOKEN_EXCEPTION:
      if (ex->expecting == ANTLR3_TOKEN_EOF)
        return " : Missing <EOF>\n";
      return " : Missing " + tokenName(ex->expecting, tokenNames) + " \n";
    case kBodyTooDeep:
      return " : tiles nested too deeply...\n";
    case kTileNameisExisted:
      return "Tile Name is Existed...\n";
    case kIncludeCycle:
      return " : file includes itself...\n";
    case kIncludeTooDeep:
      return " : includes nested too deeply...\n";
    case kTileParserError:
    case kTileAttributeTypeError:
      return " : syntax not recognized...\n";
    default:
      return " : syntax error...\n";
  }
}

// Shows at most 20 bytes, so 50 remaining bytes give the first 20. Start must lie before end: a
// negative distance would wrap to a huge width and 20 bytes past the input would be read.
std::string bytesFrom(const char* start, const char* end) {
  size_t width = static_cast<size_t>(end - start);
  return std::string(start, width > 20 ? 20 : width);
}

}  // namespace

std::string composeParserMessage(pANTLR3_EXCEPTION ex, pANTLR3_UINT8* tokenNames) {
  auto* token = static_cast<pANTLR3_COMMON_TOKEN>(ex->token);
  std::string message = text(kDialogFileErrorText);
  if (std::string source = textOf(ex->streamName); !source.empty()) {
    message += "\n\"" + source + "\", ";
  } else if (token && token->getType(token) == ANTLR3_TOKEN_EOF) {
    // Without a stream name, the token tells whether the error stands at the end of the file or in
    // a source that cannot be named.
    message += text(kAtEndOfFileText);
  } else {
    message += text(kUnknownSourceText);
  }
  message += text(kLineText) + std::to_string(ex->line);
  message += text(kSyntaxErrorLineText);
  if (token)
    message += text(kSymbolText) + tokenText(token);
  return message + displayText(ex, tokenNames);
}

std::string composeLexerMessage(pANTLR3_LEXER lexer, pANTLR3_EXCEPTION ex) {
  pANTLR3_INPUT_STREAM input = lexer->input;
  const char* end = reinterpret_cast<const char*>(input->data) + input->size(input);
  std::string message = text(kDialogFileErrorText) + "\n\"" + textOf(input->fileName) + "\", " + text(kLineText) +
                        std::to_string(ex->line);
  // For an 8-bit stream the index is the address of the unread character, not an offset, so it
  // compares directly with the end of the data.
  const char* at = reinterpret_cast<const char*>(ex->index);
  if (at < end) {
    char near[32];
    // Both forms show the character's code: 64 for an at sign, 0X9 for a tab.
    if (ex->c >= 0x20 && ex->c < 0x7F)
      std::snprintf(near, sizeof near, "near '%u' :\n", static_cast<unsigned>(ex->c));
    else
      std::snprintf(near, sizeof near, "near char(%#02X) :\n", static_cast<unsigned>(static_cast<ANTLR3_UINT8>(ex->c)));
    message += near;
    message += "\t" + bytesFrom(at, end) + "\n";
  } else {
    // With nothing left to show, the message points back to where the unfinished token began, for
    // example the opening quote of a string that is never closed.
    pANTLR3_RECOGNIZER_SHARED_STATE state = lexer->rec->state;
    message +=
        "(end of input).\n\t This indicates a poorly specified lexer RULE\n\t or unterminated input element such as: "
        "\"STRING[\"]\n";
    message += "\t The lexer was matching from line " + std::to_string(state->tokenStartLine) + ", offset " +
               std::to_string(state->tokenStartCharPositionInLine) + ", which\n\t ";
    const char* start = reinterpret_cast<const char*>(state->tokenStartCharIndex);
    if (start < end)
      message += "looks like this:\n\t\t" + bytesFrom(start, end) + "\n";
    else
      message += "is also the end of the line, so you must check your lexer rules\n";
  }
  return message;
}

void sinkMessage(DCLMessageList* messages, const std::string& narrow) {
  if (messages)
    messages->append(toWide(narrow));
}

void forgetErrors(pANTLR3_BASE_RECOGNIZER recognizer) {
  pANTLR3_EXCEPTION ex = recognizer->state->exception;
  if (ex) {
    ex->freeEx(ex);
    // The pointer is cleared too, or the next error would find a record that is already freed.
    recognizer->state->exception = nullptr;
  }
}

}  // namespace DCLNamespace
