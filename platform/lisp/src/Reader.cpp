/*
 * Reads source text into Lisp values, one top-level form for each successful call of next. That
 * call keeps a stack of open lists instead of recursing, so deep nesting uses heap and not call
 * stack. skipBlank, readString and readAtom move one shared cursor, and the line number and line
 * start kept beside it give lists their positions. An atom is a number if lispParseNumber accepts
 * the whole of it, else a symbol. When the text ends inside a list or string, m_incomplete is set
 * before the failure is raised.
 */
#include "lisp/Reader.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cwctype>

namespace {

bool isDelimiter(wchar_t c) {
  return iswspace(static_cast<wint_t>(c)) || c == L'(' || c == L')' || c == L'\'' || c == L'"' || c == L';';
}

// A list being read: its cells so far, where it began, and the quotes
// that wait for its next element.
struct OpenList {
  LispListBuilder items;
  LispValue dotted;  // the cdr after " . "
  int dot = 0;       // 0 none, 1 a dot read, 2 the cdr read
  int quotes = 0;
  LispSourcePosition position;
  bool empty = true;
};

}  // namespace

// The whole token must fit the pattern before it is converted, so 1+ stays a symbol, and so does
// inf, which wcstod alone would accept. number is written only on success.
bool lispParseNumber(const std::wstring& token, LispValue& number) {
  size_t i = 0;
  if (i < token.size() && (token[i] == L'+' || token[i] == L'-'))
    ++i;
  size_t digits = 0, fraction = 0;
  while (i < token.size() && iswdigit(static_cast<wint_t>(token[i])))
    ++i, ++digits;
  bool real = false;
  if (i < token.size() && token[i] == L'.') {
    real = true;
    ++i;
    while (i < token.size() && iswdigit(static_cast<wint_t>(token[i])))
      ++i, ++fraction;
  }
  if (digits + fraction == 0)
    return false;
  if (i < token.size() && (token[i] == L'e' || token[i] == L'E')) {
    real = true;
    ++i;
    if (i < token.size() && (token[i] == L'+' || token[i] == L'-'))
      ++i;
    size_t exponent = 0;
    while (i < token.size() && iswdigit(static_cast<wint_t>(token[i])))
      ++i, ++exponent;
    if (exponent == 0)
      return false;
  }
  if (i != token.size())
    return false;
  errno = 0;
  if (!real) {
    long long whole = std::wcstoll(token.c_str(), nullptr, 10);
    // An integer beyond 32 bits falls through to the real conversion, so 3000000000 is read as a
    // real.
    if (errno == 0 && whole >= INT32_MIN && whole <= INT32_MAX) {
      number = LispValue::integer(static_cast<int32_t>(whole));
      return true;
    }
  }
  double value = std::wcstod(token.c_str(), nullptr);
  if (!std::isfinite(value))
    return false;
  number = LispValue::real(value);
  return true;
}

LispReader::LispReader(QvLispInterpreter& lisp, std::wstring text, int32_t source)
    : m_lisp(lisp), m_text(std::move(text)), m_source(source) {}

// Skips blanks and comments; false at the end of the text.
bool LispReader::skipBlank() {
  while (m_at < m_text.size()) {
    wchar_t c = m_text[m_at];
    if (c == L'\n') {
      ++m_line;
      m_lineStart = ++m_at;
    } else if (iswspace(static_cast<wint_t>(c))) {
      ++m_at;
    } else if (c == L';') {
      if (m_at + 1 < m_text.size() && m_text[m_at + 1] == L'|') {
        // The search starts after both opening characters, so the bar in ;|; does not close the
        // comment it opens. Without a closing mark the comment runs to the end of the text.
        size_t end = m_text.find(L"|;", m_at + 2);
        size_t stop = end == std::wstring::npos ? m_text.size() : end + 2;
        for (size_t i = m_at; i < stop; ++i)
          if (m_text[i] == L'\n') {
            ++m_line;
            m_lineStart = i + 1;
          }
        m_at = stop;
      } else {
        // The newline is left for the next round, which counts the line.
        while (m_at < m_text.size() && m_text[m_at] != L'\n')
          ++m_at;
      }
    } else {
      return true;
    }
  }
  return false;
}

LispValue LispReader::readString() {
  ++m_at;  // the opening quote
  std::wstring text;
  while (m_at < m_text.size()) {
    wchar_t c = m_text[m_at++];
    if (c == L'"')
      return lispString(std::move(text));
    if (c == L'\0')
      lispFail(L"malformed string on input");
    if (c == L'\n') {
      ++m_line;
      m_lineStart = m_at;
    }
    if (c == L'\\' && m_at < m_text.size()) {
      c = m_text[m_at++];
      switch (c) {
        case L'n': c = L'\n'; break;
        case L'r': c = L'\r'; break;
        case L't': c = L'\t'; break;
        case L'e': c = 27; break;
        default:
          // Up to three octal digits are taken: \101 goes 1, 8, 65 and gives A. Other escaped
          // characters, such as the quote and the backslash, stand for themselves.
          if (c >= L'0' && c <= L'7') {
            int code = c - L'0';
            for (int digits = 1; digits < 3 && m_at < m_text.size() && m_text[m_at] >= L'0' && m_text[m_at] <= L'7';
                 ++digits)
              code = code * 8 + (m_text[m_at++] - L'0');
            if (code == 0)
              continue;  // a string cannot hold a NUL
            c = static_cast<wchar_t>(code);
          }
      }
    }
    if (text.size() >= lispLimits().stringLength)
      lispFail(L"insufficient string space");
    text.push_back(c);
  }
  m_incomplete = true;
  lispFail(L"malformed string on input");
}

// next calls this only at a character that is not a delimiter, so at least one character is
// consumed.
LispValue LispReader::readAtom() {
  size_t start = m_at;
  while (m_at < m_text.size() && !isDelimiter(m_text[m_at])) {
    if (m_text[m_at] == L'\0')
      lispFail(L"invalid character on input");
    ++m_at;
  }
  if (m_at - start > lispLimits().stringLength)
    lispFail(L"insufficient string space");
  std::wstring token = m_text.substr(start, m_at - start);
  LispValue number;
  if (lispParseNumber(token, number))
    return number;
  LispSymbol* symbol = m_lisp.intern(token);
  // The symbol nil is turned into the empty value, so that isNil holds for it.
  return symbol == m_lisp.nilSymbol ? LispValue() : LispValue(symbol);
}

bool LispReader::next(LispValue& form) {
  std::vector<OpenList> open;
  int topQuotes = 0;
  auto column = [this] { return static_cast<int32_t>(m_at - m_lineStart) + 1; };
  for (;;) {
    if (!skipBlank()) {
      if (!open.empty() || topQuotes > 0) {
        m_incomplete = true;
        lispFail(L"malformed list on input");
      }
      return false;
    }
    wchar_t c = m_text[m_at];
    LispValue element;
    bool complete = false;
    if (c == L'(') {
      open.emplace_back();
      // Columns count from 1. The start is taken before the cursor passes the opening paren and
      // the end after it passes the closing one, so (a) at a line start has columns 1 and 4.
      open.back().position = {m_source, m_line, column(), 0, 0};
      ++m_at;
      continue;
    }
    if (c == L'\'') {
      ++m_at;
      ++(open.empty() ? topQuotes : open.back().quotes);
      continue;
    }
    if (c == L')') {
      if (open.empty())
        lispFail(L"extra right paren on input");
      OpenList& list = open.back();
      if (list.quotes > 0 || list.dot == 1)
        lispFail(L"malformed list on input");
      ++m_at;
      list.position.endline = m_line;
      list.position.endColumn = column();
      // A dot is accepted only after an element, so there is a last cell whose cdr can be
      // replaced.
      if (list.dot == 2)
        list.items.tail()->cdr = std::move(list.dotted);
      LispValue items = list.items.take();
      // A source number below 0 turns positions off. Otherwise the first cell is swapped for one
      // that has the same car and cdr and also holds the position.
      if (m_source >= 0 && lispIsCons(items)) {
        LispCons* head = items.as<LispCons>();
        element = LispValue(new LispSourceCons(head->car, head->cdr, list.position));
      } else {
        element = std::move(items);
      }
      // list refers into the stack and must not be used after this. The finished list now becomes
      // an element of the one outside, and that one's quotes apply to it.
      open.pop_back();
      complete = true;
    } else if (c == L'"') {
      element = readString();
      complete = true;
    } else if (c == L'.' && (m_at + 1 >= m_text.size() || isDelimiter(m_text[m_at + 1])) && !open.empty()) {
      // A dot marks a pair only before a delimiter or the end of the text, so .5 goes on to
      // readAtom.
      OpenList& list = open.back();
      if (list.empty || list.dot != 0 || list.quotes > 0)
        lispFail(L"misplaced dot on input");
      list.dot = 1;
      ++m_at;
      continue;
    } else {
      element = readAtom();
      complete = true;
    }
    if (!complete)
      continue;
    int& quotes = open.empty() ? topQuotes : open.back().quotes;
    // Each waiting quote wraps the element once more, so ''x gives (quote (quote x)), and the
    // count is back at 0 for the next element.
    for (; quotes > 0; --quotes)
      element = lispList({LispValue(m_lisp.quoteSymbol), element});
    if (open.empty()) {
      form = std::move(element);
      return true;
    }
    OpenList& list = open.back();
    if (list.dot == 1) {
      list.dotted = std::move(element);
      list.dot = 2;
    } else if (list.dot == 2) {
      // Just one element may follow the dot: (a . b c) fails at c.
      lispFail(L"misplaced dot on input");
    } else {
      list.items.add(std::move(element));
      list.empty = false;
    }
  }
}
