/*
 * Evaluates an expression with muParser and returns the value as text. A null or malformed
 * expression, or a value that is not finite such as 1/0, gives false and leaves result as it was.
 */
#include "sharedkit/CalcEngine.h"

#include <muParser.h>

#include <cmath>
#include <cwchar>

#include "win/Text.h"

CQvCalcEngine* CQvCalcEngine::instancePtr() {
  static CQvCalcEngine calculator;
  return &calculator;
}

bool CQvCalcEngine::execute(const wchar_t* expression, std::wstring& result) const {
  if (!expression)
    return false;
  try {
    mu::Parser parser;
    parser.SetExpr(qvwin::utf8(expression));
    double value = parser.Eval();
    if (!std::isfinite(value))
      return false;
    wchar_t text[64];
    // Seventeen significant digits let the text be read back as the same double, at the price of
    // 0.1 printing as 0.10000000000000001.
    swprintf(text, 64, L"%.17g", value);
    result = text;
    return true;
  } catch (const mu::Parser::exception_type&) {
    return false;
  }
}
