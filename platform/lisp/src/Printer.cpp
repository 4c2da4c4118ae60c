/*
 * Turns Lisp values into text, with strings either plain or quoted and escaped. lispToString walks
 * lists with its own stack of unfinished tails instead of recursing, and hands whatever is not a
 * list cell to appendAtom. The quoted flag travels down from the caller and affects strings alone.
 * Reals go through lispRealText, which keeps them recognizable as reals.
 */
#include "lisp/Printer.h"

#include <cmath>
#include <cstdio>
#include <cwchar>

namespace {

void appendQuoted(std::wstring& out, const std::wstring& text) {
  out.push_back(L'"');
  for (wchar_t c : text) {
    switch (c) {
      case L'"': out += L"\\\""; break;
      case L'\\': out += L"\\\\"; break;
      case L'\n': out += L"\\n"; break;
      case L'\r': out += L"\\r"; break;
      case L'\t': out += L"\\t"; break;
      case 27: out += L"\\e"; break;
      default:
        // Other control characters get exactly three octal digits, so a digit that follows in the
        // text is not taken into the escape: character 1 and then the digit 7 give \0017.
        if (c < 32) {
          wchar_t octal[8];
          std::swprintf(octal, 8, L"\\%03o", static_cast<unsigned>(c));
          out += octal;
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back(L'"');
}

std::wstring hexName(const int64_t id[2]) {
  wchar_t text[32];
  std::swprintf(text, 32, L"%llx", static_cast<unsigned long long>(id[0]));
  return text;
}

std::wstring address(const void* object) {
  wchar_t text[32];
  std::swprintf(text, 32, L"%016llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(object)));
  return text;
}

void appendAtom(std::wstring& out, const LispValue& value, bool quoted) {
  switch (value.type()) {
    case LispType::Nil: out += L"nil"; break;
    case LispType::Int: out += std::to_wstring(value.asInt()); break;
    case LispType::Real: out += lispRealText(value.asReal()); break;
    case LispType::Str:
      if (quoted)
        appendQuoted(out, value.as<LispString>()->text);
      else
        out += value.as<LispString>()->text;
      break;
    case LispType::Sym: out += value.as<LispSymbol>()->name; break;
    case LispType::Subr:
      out += L"#<SUBR @" + address(value.object()) + L" " + value.as<LispSubr>()->name + L">";
      break;
    case LispType::Usubr: {
      const std::wstring& name = value.as<LispUsubr>()->name;
      out += L"#<USUBR @" + address(value.object()) + L" " + (name.empty() ? L"-lambda-" : name) + L">";
      break;
    }
    case LispType::Ename: out += L"<Entity name: " + hexName(value.as<LispName>()->id) + L">"; break;
    case LispType::Pickset: out += L"<Selection set: " + hexName(value.as<LispName>()->id) + L">"; break;
    case LispType::File: out += L"#<file \"" + value.as<LispFile>()->path + L"\">"; break;
    case LispType::CatchError: out += L"#<%catch-all-apply-error%>"; break;
    // Nothing is written here, because lispToString opens and closes lists itself.
    case LispType::List: break;
  }
}

}  // namespace

std::wstring lispRealText(double value) {
  if (std::isnan(value))
    return L"1.#QNAN";
  if (std::isinf(value))
    return value > 0 ? L"1.#INF" : L"-1.#INF";
  wchar_t text[64];
  std::swprintf(text, 64, L"%.6g", value);
  std::wstring out = text;
  size_t exponent = out.find(L'e');
  // Without a point, 3 would read back as an integer, so .0 is put in, ahead of any exponent: 3
  // becomes 3.0 and 1e+10 becomes 1.0e+10.
  if (out.find(L'.') == std::wstring::npos)
    out.insert(exponent == std::wstring::npos ? out.size() : exponent, L".0");
  return out;
}

std::wstring lispToString(const LispValue& value, bool quoted, size_t limit) {
  std::wstring out;
  // Each entry is the rest of a list still to print.
  std::vector<const LispValue*> rests;
  const LispValue* next = &value;
  for (;;) {
    // Text cut here keeps limit characters and gains three dots, so the result is limit + 3 long.
    if (out.size() > limit) {
      out.resize(limit);
      return out + L"...";
    }
    if (next) {
      if (lispIsCons(*next)) {
        out.push_back(L'(');
        const LispCons* cell = next->as<LispCons>();
        rests.push_back(&cell->cdr);
        next = &cell->car;
        continue;
      }
      appendAtom(out, *next, quoted);
      next = nullptr;
    }
    if (rests.empty())
      return out;
    // The top entry steps along its list: for (1 2 . 3) it is first (2 . 3), then 3, which is
    // neither a cell nor nil and so is printed after a dot.
    const LispValue* rest = rests.back();
    if (lispIsCons(*rest)) {
      out.push_back(L' ');
      const LispCons* cell = rest->as<LispCons>();
      rests.back() = &cell->cdr;
      next = &cell->car;
    } else {
      if (!rest->isNil()) {
        out += L" . ";
        appendAtom(out, *rest, quoted);
      }
      out.push_back(L')');
      rests.pop_back();
    }
  }
}
