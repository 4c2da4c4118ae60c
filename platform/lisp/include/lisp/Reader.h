// Reads the dialect's source text into forms: integers (32-bit; larger
// whole numbers become reals), reals, strings with their escapes, symbols
// in any case, quote, comments (";" to the line's end, ";|" to "|;") and
// dotted pairs. Lists read from a named source remember where they stand.
// Malformed text fails with the dialect's messages ("malformed list on
// input", "extra right paren on input", ...). Reading never recurses, so
// deep nesting costs memory, not stack.
#pragma once
#include <string>

#include "lisp/Interpreter.h"

class QVLISP_API LispReader {
public:
  // `source` is a number from the interpreter's sourceNumber, or -1 for
  // text with no file (positions are then not kept).
  LispReader(QvLispInterpreter& lisp, std::wstring text, int32_t source = -1);

  // The next form; false at the end of the text. Throws LispError.
  bool next(LispValue& form);
  // True when the text ended inside a list or a string (more input may
  // complete it).
  bool incomplete() const { return m_incomplete; }

private:
  bool skipBlank();
  LispValue readAtom();
  LispValue readString();

  QvLispInterpreter& m_lisp;
  std::wstring m_text;
  int32_t m_source;
  size_t m_at = 0;
  int32_t m_line = 1;
  size_t m_lineStart = 0;
  bool m_incomplete = false;
};

// A number as the reader takes it; false for a text that is not one.
QVLISP_API bool lispParseNumber(const std::wstring& token, LispValue& number);
