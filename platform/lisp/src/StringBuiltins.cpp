// Strings and their conversions to and from numbers and characters.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cwctype>

#include "lisp/Interpreter.h"
#include "lisp/Printer.h"

namespace {

// Adds up the lengths first, so an oversized result is refused before any memory is reserved for
// it and the joined string grows without reallocating. With no arguments the result is "".
LispValue strcat(QvLispInterpreter&, const LispArgs& args) {
  size_t total = 0;
  for (size_t i = 0; i < args.count; ++i)
    total += args.string(i).size();
  if (total > lispLimits().stringLength)
    lispFail(L"insufficient string space");
  std::wstring joined;
  joined.reserve(total);
  for (size_t i = 0; i < args.count; ++i)
    joined += args.string(i);
  return lispString(std::move(joined));
}

[[noreturn]] void badValue(const wchar_t* what, const LispValue& value) {
  lispFail(std::wstring(L"bad argument value: ") + what + L" " + lispToString(value, true, 200));
}

// Positions count from 1: (substr "hello" 2 3) gives from = 1 and count = 3, hence "ell".
LispValue substr(QvLispInterpreter&, const LispArgs& args) {
  const std::wstring& text = args.string(0);
  int32_t start = args.integer(1);
  if (start < 1)
    badValue(L"positive", args[1]);
  size_t from = static_cast<size_t>(start - 1);
  // std::wstring::substr throws when the start lies beyond the end, so such a start answers ""
  // here.
  if (from >= text.size())
    return lispString(std::wstring());
  size_t count = std::wstring::npos;
  // Without a length, npos takes the rest of the text. A length running past the end is cut there
  // by std::wstring::substr.
  if (args.has(2)) {
    int32_t length = args.integer(2);
    if (length < 0)
      badValue(L"non-negative", args[2]);
    count = static_cast<size_t>(length);
  }
  return lispString(text.substr(from, count));
}

LispValue strlen(QvLispInterpreter&, const LispArgs& args) {
  size_t total = 0;
  for (size_t i = 0; i < args.count; ++i)
    total += args.string(i).size();
  return LispValue::integer(static_cast<int32_t>(total));
}

LispValue strcase(QvLispInterpreter&, const LispArgs& args) {
  std::wstring text = args.string(0);
  bool lower = args.has(1) && !args[1].isNil();
  for (wchar_t& c : text)
    c = static_cast<wchar_t>(lower ? towlower(static_cast<wint_t>(c)) : towupper(static_cast<wint_t>(c)));
  return lispString(std::move(text));
}

LispValue atoi(QvLispInterpreter&, const LispArgs& args) {
  errno = 0;
  long long value = std::wcstoll(args.string(0).c_str(), nullptr, 10);
  // On ERANGE wcstoll returns the nearest long long bound, so the sign of value still picks the
  // right 32-bit limit: "3000000000" becomes 2147483647. Text with no leading number gives 0.
  if (errno == ERANGE || value > INT32_MAX || value < INT32_MIN)
    value = value < 0 ? INT32_MIN : INT32_MAX;
  return LispValue::integer(static_cast<int32_t>(value));
}

LispValue atof(QvLispInterpreter&, const LispArgs& args) {
  double value = std::wcstod(args.string(0).c_str(), nullptr);
  // Overflow and the spellings of infinity and NaN that wcstod accepts all become 0.0, so no
  // non-finite real leaves here.
  return LispValue::real(std::isfinite(value) ? value : 0.0);
}

LispValue itoa(QvLispInterpreter&, const LispArgs& args) {
  // Written by hand: the library's conversion goes through wide printf.
  int32_t value = args.integer(0);
  // Negating as unsigned keeps -2147483648 defined, since its magnitude 2147483648 does not fit
  // int32_t.
  uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  // The longest result, a sign and ten digits, takes 11 places.
  wchar_t digits[12];
  wchar_t* at = digits + 12;
  // Digits are written from the back, lowest first. The test comes last so that 0 still yields one
  // digit.
  do {
    *--at = static_cast<wchar_t>(L'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (value < 0)
    *--at = L'-';
  return lispString(std::wstring(at, digits + 12));
}

LispValue chr(QvLispInterpreter&, const LispArgs& args) {
  int32_t code = args.integer(0);
  // Zero, negatives, surrogates and codes above the Unicode range give "" instead of an error.
  if (code <= 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    return lispString(std::wstring());
  return lispString(std::wstring(1, static_cast<wchar_t>(code)));
}

LispValue ascii(QvLispInterpreter&, const LispArgs& args) {
  const std::wstring& text = args.string(0);
  return LispValue::integer(text.empty() ? 0 : static_cast<int32_t>(text[0]));
}

LispValue stringSearch(QvLispInterpreter&, const LispArgs& args) {
  const std::wstring& pattern = args.string(0);
  const std::wstring& text = args.string(1);
  int32_t start = args.has(2) ? args.integer(2) : 0;
  if (start < 0)
    start = 0;
  // The offset counts from 0, unlike substr: "lo" in "hello" is at 3. A start beyond the text
  // finds nothing and gives nil.
  size_t found = text.find(pattern, static_cast<size_t>(start));
  return found == std::wstring::npos ? LispValue() : LispValue::integer(static_cast<int32_t>(found));
}

}  // namespace

// The two numbers bound the argument count, with -1 for no upper bound. The functions read their
// required arguments without a check, relying on the lower one.
void lispDefineStringBuiltins(QvLispInterpreter& lisp) {
  lisp.defineBuiltin(L"strcat", strcat, 0, -1);
  lisp.defineBuiltin(L"substr", substr, 2, 3);
  lisp.defineBuiltin(L"strlen", strlen, 0, -1);
  lisp.defineBuiltin(L"strcase", strcase, 1, 2);
  lisp.defineBuiltin(L"atoi", atoi, 1, 1);
  lisp.defineBuiltin(L"atof", atof, 1, 1);
  lisp.defineBuiltin(L"itoa", itoa, 1, 1);
  lisp.defineBuiltin(L"chr", chr, 1, 1);
  lisp.defineBuiltin(L"ascii", ascii, 1, 1);
  lisp.defineBuiltin(L"vl-string-search", stringSearch, 2, 3);
  lispDefineFormatBuiltins(lisp);
}
