/*
 * Copies a quoted token in one pass from left to right, replacing escapes on the way. Double-byte
 * characters are tested first, because their second byte may equal a backslash or a quote and must
 * not be read as one.
 */
#include "language/StringValue.h"

#include "language/LexerHooks.h"

namespace DCLNamespace {

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool hexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// "\u+XXXX" and "\U+XXXX" name a character by its code and stay as written.
bool universalName(std::string_view text, size_t at) {
  if (at + 7 > text.size() || (text[at + 1] != 'u' && text[at + 1] != 'U') || text[at + 2] != '+')
    return false;
  for (size_t i = at + 3; i < at + 7; ++i)
    if (!hexDigit(text[i]))
      return false;
  return true;
}

char escaped(char c) {
  switch (c) {
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    // An escaped quote or backslash stands for itself, as does any other character without a case.
    default:
      return c;
  }
}

}  // namespace

std::string processStringValue(std::string_view token) {
  std::string value;
  value.reserve(token.size());
  for (size_t i = 0; i < token.size(); ++i) {
    char c = token[i];
    if (isLeadByte(static_cast<unsigned char>(c)) && i + 1 < token.size()) {
      value += c;
      value += token[++i];
    } else if (c == '\\' && universalName(token, i)) {
      value += "\\U";
      value.append(token.substr(i + 2, 5));
      i += 6;
    } else if (c == '\\' && i + 1 < token.size()) {
      value += escaped(token[++i]);
    } else if (c == '"' && i > 0) {
      // The text "ab" "cd" becomes "abcd": both inner quotes and the blanks between them vanish.
      size_t next = i + 1;
      while (next < token.size() && blank(token[next]))
        ++next;
      if (next < token.size() && token[next] == '"') {
        i = next;  // the segments join
      } else if (next == token.size()) {
        value += c;
        break;
      } else {
        value += c;
      }
    } else {
      value += c;
    }
  }
  return value;
}

}  // namespace DCLNamespace
