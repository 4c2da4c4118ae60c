/*
 * Translates table formulas between the text a user types, where tables are named by number, and
 * the field code kept in the drawing, where they are named by object id. On the way in,
 * buildFormulaText turns a pick into text, and buildFormulaFieldCode rewrites the table numbers
 * and wraps the result in the format of the first formula kind. On the way back, parseFieldCode
 * cuts the expression out of a code and formulaToFieldText shortens references to the table
 * itself. The numbers are addresses of id stubs, so idFromNumber has one checked against the
 * drawing before it becomes an id.
 */
#include "cells/FormulaText.h"

#include <cerrno>
#include <cwchar>
#include <cwctype>
#include <memory>

#include "cells/CellGeometry.h"
#include "host/Graphics.h"
#include "host/SysVars.h"
#include "oda/DbDatabase.h"
#include "oda/RxClass.h"
#include "util/TextTools.h"

namespace TableCellUtil {

namespace {

// Groups nested deeper than this are skipped with their terms, which bounds the recursion of
// splitTerms.
constexpr int kMaxGroupDepth = 64;

// Read by applyKindFormat, not by printf. No blank stands before "%s", so the text must bring its
// own: " (A1)" gives "%<\AcExpr (A1)>%".
const wchar_t kFormulaFormat[] = L"%%<\\AcExpr%s>%%";

// Filled on the first call only: getFormulaKinds appends, so filling again would double the list.
const std::vector<SFormulaKind>& readingKinds() {
  static std::vector<SFormulaKind> kinds;
  if (kinds.empty())
    getFormulaKinds(kinds);
  return kinds;
}

const std::vector<SFormulaKind>& buildingKinds() {
  static std::vector<SFormulaKind> kinds;
  if (kinds.empty())
    getFormulaKinds(kinds);
  return kinds;
}

// Opening minus closing parentheses. A result of 0 does not prove the right order, as ")(" gives 0
// too.
int balance(const std::wstring& text) {
  int depth = 0;
  for (wchar_t c : text)
    depth += c == L'(' ? 1 : c == L')' ? -1 : 0;
  return depth;
}

// A blank cuts like an operator, while a colon does not, so "A1:B2" stays whole.
bool isOperator(wchar_t c) {
  return c == L'+' || c == L'-' || c == L'/' || c == L'*' || c == L'^' || c == L' ';
}

// The whole text is one parenthesised group when its first balanced prefix
// (cut after a ")") starts with "(" and ends at its end.
bool isOneGroup(const std::wstring& text) {
  // "(A1)+(B1)" balances at index 3, short of the end, so its outer characters are no pair and
  // must stay; "((A1)+B1)" balances only at its last character.
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == L')' && balance(text.substr(0, i + 1)) == 0)
      return text[0] == L'(' && i + 1 == text.size();
  return false;
}

// Peels one outer pair, cuts at operators outside parentheses, keeps plain pieces as terms and
// calls itself for grouped ones. "A1+B2*(C3-4)" is cut into A1, B2 and (C3-4), and the last gives
// C3 and 4.
void splitTerms(const std::wstring& whole, std::vector<OdString>& terms, int depth) {
  if (depth > kMaxGroupDepth)
    return;
  std::wstring text = whole;
  if (isOneGroup(text))
    text = text.substr(1, text.size() - 2);
  std::vector<std::wstring> pieces;
  std::wstring current;
  int open = 0;
  for (wchar_t c : text) {
    if (isOperator(c) && open == 0) {
      if (!current.empty())
        pieces.push_back(current);
      current.clear();
      continue;
    }
    open += c == L'(' ? 1 : c == L')' ? -1 : 0;
    current += c;
  }
  // This call has added no terms yet, so unbalanced text contributes none.
  if (open != 0)
    return;
  if (!current.empty())
    pieces.push_back(current);
  for (const std::wstring& piece : pieces) {
    if (piece.size() > 1 && piece.front() == L'(' && piece.back() == L')') {
      // "(A1)(B1)" has no operator to cut at and is not one group, so its only piece is the whole
      // text again; following it would repeat the same call down to the depth limit.
      if (OdString(piece).iCompare(whole.c_str()) != 0)
        splitTerms(piece, terms, depth + 1);
      continue;
    }
    terms.push_back(piece);
  }
}

size_t findNoCase(const std::wstring& text, const std::wstring& what, size_t from) {
  // Written as a sum because a subtraction would wrap around when the searched text is the shorter
  // one.
  for (size_t i = from; i + what.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < what.size() && towupper(static_cast<wint_t>(text[i + k])) == towupper(static_cast<wint_t>(what[k])))
      ++k;
    if (k == what.size())
      return i;
  }
  return std::wstring::npos;
}

std::wstring trimmedBlanks(const std::wstring& text) {
  size_t first = text.find_first_not_of(L' ');
  if (first == std::wstring::npos)
    return L"";
  return text.substr(first, text.find_last_not_of(L' ') - first + 1);
}

// A kind's format with "%%" read as "%" and "%s" as the text.
std::wstring applyKindFormat(const std::wstring& format, const std::wstring& text) {
  std::wstring out;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == L'%' && i + 1 < format.size() && format[i + 1] == L'%') {
      out += L'%';
      ++i;
    } else if (format[i] == L'%' && i + 1 < format.size() && format[i + 1] == L's') {
      // The inserted text is not scanned again, so the "%<" and ">%" around object ids in it come
      // through unchanged.
      out += text;
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

// The first id that has a database decides; without one, the working database is used.
OdDbDatabase* databaseOf(const OdDbObjectIdArray& ids) {
  for (const OdDbObjectId& id : ids)
    if (id.database())
      return id.database();
  return oddbHostApplicationServices()->workingDatabase();
}

}  // namespace

OdString getColumnLetters(int column) {
  if (column < 0)
    return OdString();
  std::wstring letters;
  // Builds the last letter first. Column 27 starts as n = 28: 27 % 26 = 1 gives B, then n = 27 /
  // 26 = 1 gives A, so "AB". The wider type keeps column + 1 from overflowing at the largest int.
  for (long long n = static_cast<long long>(column) + 1; n > 0; n = (n - 1) / 26)
    letters.insert(letters.begin(), static_cast<wchar_t>(L'A' + (n - 1) % 26));
  return letters;
}

void splitReferenceTokens(const OdString& text, std::vector<OdString>& tokens) {
  tokens.clear();
  std::wstring current;
  for (wchar_t c : text.str()) {
    if (c == L'(' || c == L')' || c == L'.') {
      if (!current.empty())
        tokens.push_back(current);
      current.clear();
    } else if (c != L' ') {
      current += c;
    }
  }
  if (!current.empty())
    tokens.push_back(current);
}

void splitFormulaTerms(const OdString& formula, std::vector<OdString>& terms) {
  terms.clear();
  splitTerms(formula.str(), terms, 0);
}

OdString idNumberText(const OdDbObjectId& id) {
  return std::to_wstring(static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(id.stub())));
}

OdDbObjectId idFromNumber(const OdString& digits, const OdDbDatabase* database) {
  if (digits.isEmpty() || digits.getLength() > 20 || !TableCmdUtil::isAllDigits(digits.c_str()))
    return OdDbObjectId();
  // wcstoull touches errno only on failure, so an old ERANGE would make a good number look out of
  // range.
  errno = 0;
  unsigned long long number = std::wcstoull(digits.c_str(), nullptr, 10);
  if (errno == ERANGE || number == 0)
    return OdDbObjectId();
  auto* stub = reinterpret_cast<OdDbStub*>(static_cast<uintptr_t>(number));
  return oddbIsValidOdDbStubPtr(stub, database) ? OdDbObjectId(stub) : OdDbObjectId();
}

void formulaToFieldText(const OdDbObjectId& tableId, const OdString& expression, OdString& out) {
  out = expression;
  if (tableId.isNull())
    return;
  std::vector<OdString> tokens;
  splitReferenceTokens(expression, tokens);
  // Three tokens are a cell reference (Table, 123, B4), five an evaluated call (Table, 123,
  // Evaluate, Sum, A1:B2). The number must be this table's own, since a bare "B4" would otherwise
  // point into the wrong table.
  if ((tokens.size() != 3 && tokens.size() != 5) || tokens[0].iCompare(L"Table") != 0 ||
      tokens[1].iCompare(idNumberText(tableId)) != 0)
    return;
  out = tokens.size() == 3 ? tokens[2] : tokens[3] + L"(" + tokens[4] + L")";
}

OdString buildFormulaText(const OdString& kind, OdDbObjectId& tableId) {
  if (kind.isEmpty())
    return OdString();
  resbuf osmode{};
  bool saved = qvedGetVar(L"OSMODE", &osmode) == RTNORM;
  // With object snap on, a pick could jump to nearby geometry. Do not return between here and the
  // restore below, which must also run after a cancelled pick.
  qvedSetVarI(L"OSMODE", 0);
  qvedRedraw(nullptr, 0);
  OdCellRange range;
  OdString text;
  if (kind.iCompare(L"Cel") == 0) {
    // Rows count from 0 but are written from 1: top row 2 and left column 1 give "B3".
    if (pickCell(tableId, range))
      text = L"Table(" + idNumberText(tableId) + L")." + getColumnLetters(range.leftColumn) +
             std::to_wstring(range.topRow + 1);
  } else if (pickCellRange(tableId, range)) {
    OdString rangeText = L"(" + getColumnLetters(range.leftColumn) + std::to_wstring(range.topRow + 1) + L":" +
                         getColumnLetters(range.rightColumn) + std::to_wstring(range.bottomRow + 1) + L")";
    text = L"Table(" + idNumberText(tableId) + L").Evaluate(" + kind + rangeText + L")";
  }
  if (saved)
    qvedSetVar(L"OSMODE", &osmode);
  return text;
}

// "Table(123).A1" becomes "Table(%<\_ObjId 123>%).A1". A table named twice is listed twice, and
// the return value is true on every path.
bool replaceTableIdsWithObjIds(const OdString& expression, const OdDbObjectIdArray& tableIds, OdString& out,
                               OdDbObjectIdArray& objectIds) {
  objectIds.clear();
  const std::wstring& text = expression.str();
  std::wstring result;
  OdDbDatabase* database = databaseOf(tableIds);
  size_t from = 0;
  for (;;) {
    size_t found = findNoCase(text, L"TABLE(", from);
    if (found == std::wstring::npos)
      break;
    size_t inside = found + 6;
    result += text.substr(from, inside - from);
    int depth = 0;
    size_t close = std::wstring::npos;
    // Inner pairs raise the depth and are passed over; the ")" met at depth 0 closes the
    // reference.
    for (size_t i = inside; i < text.size() && close == std::wstring::npos; ++i) {
      if (text[i] == L'(')
        ++depth;
      else if (text[i] == L')' && depth-- == 0)
        close = i;
    }
    size_t digitsEnd = inside;
    while (digitsEnd < text.size() && iswdigit(static_cast<wint_t>(text[digitsEnd])))
      ++digitsEnd;
    // Ids gathered from earlier references are dropped as well, so the list matches the text,
    // which goes out without any rewriting.
    if (digitsEnd == inside || close == std::wstring::npos) {
      out = expression;
      objectIds.clear();
      return true;
    }
    std::wstring digits = text.substr(inside, digitsEnd - inside);
    result += L"%<\\_ObjId " + digits + L">%)";
    OdDbObjectId named;
    for (const OdDbObjectId& id : tableIds)
      if (idNumberText(id).str() == digits)
        named = id;
    // A number is taken for an object only when it is a table of this
    // drawing; anything else names nothing, and the formula shows its error.
    if (named.isNull()) {
      OdDbObjectId read = idFromNumber(digits, database);
      if (read.isValid() && read.objectClass() && read.objectClass()->isDerivedFrom(OdDbTable::desc()))
        named = read;
    }
    if (named.isValid())
      objectIds.append(named);
    // The ")" was already written behind the id, so copying resumes after it.
    from = close + 1;
  }
  result += text.substr(from);
  out = result;
  return true;
}

bool buildFormulaFieldCode(const OdString& expression, const OdDbObjectIdArray& tableIds, OdString& code,
                           OdDbObjectIdArray& objectIds) {
  objectIds.clear();
  if (expression.isEmpty())
    return false;
  OdString replaced;
  replaceTableIdsWithObjIds(expression, tableIds, replaced, objectIds);
  std::wstring made = applyKindFormat(buildingKinds().front().format.str(), L" (" + replaced.str() + L")");
  // Strips the outer "%<" and ">%". The cut stops at the ")" added above, so inner marks survive:
  // "Table(123).A1" gives "\AcExpr (Table(%<\_ObjId 123>%).A1)".
  size_t first = made.find_first_not_of(L"%<");
  size_t last = made.find_last_not_of(L">%");
  code = first == std::wstring::npos ? std::wstring() : made.substr(first, last - first + 1);
  return true;
}

// The early returns leave info.parsed as the caller passed it, although the evaluator and format
// may be filled by then. Pass a fresh info and test parsed before using the rest.
void parseFieldCode(const OdString& code, SFieldCodeInfo& info) {
  const std::wstring& whole = code.str();
  size_t first = whole.find_first_not_of(L"%<");
  if (first == std::wstring::npos)
    return;
  std::wstring copy = whole.substr(first, whole.find_last_not_of(L">%") - first + 1);
  if (copy.empty())
    return;
  auto field = std::make_unique<OdDbField>();
  if (field->setFieldCode(copy, OdDbField::kFieldCode) != eOk)
    return;
  info.evaluatorId = field->evaluatorId();
  if (info.evaluatorId.isEmpty())
    return;
  info.format = field->getFormat();
  info.expression = OdString();
  const std::wstring evaluator = info.evaluatorId.str();
  if (evaluator.find(L"AcVar") != std::wstring::npos) {
    OdString name;
    field->getData(L"Variable").get(name);
    info.expression = name;
    if (!name.isEmpty()) {
      bool known = false;
      for (const SFormulaKind& kind : readingKinds())
        if (kind.format.str().find(L"AcVar " + name.str()) != std::wstring::npos) {
          info.kind = kind.kind;
          info.name = kind.name;
          known = true;
        }
      resbuf variable{};
      // Only whether the name can be read as a variable matters here. A string value is allocated
      // for the caller, so it is freed at once.
      if (!known && qvedGetVar(name.c_str(), &variable) == RTNORM) {
        if (variable.restype == RTSTR)
          free(variable.resval.rstring);
        info.kind = 4;
      } else if (!known && name.str().find(L"Lisp.") != std::wstring::npos) {
        info.kind = 4;
        info.expression = name.str().substr(5);
      } else if (!known) {
        return;
      }
    } else {
      // Without a variable name the code is taken for a hyperlink and read from the raw text:
      // \href "page##Note# gives the format "page" and the expression "Note". If "##" is missing,
      // the field's own format stays.
      info.kind = 64;
      size_t link = whole.find(L"\\href \"");
      if (link != std::wstring::npos) {
        size_t start = link + 7;
        size_t marks = whole.find(L"##", start);
        if (marks != std::wstring::npos && marks + 2 < whole.size()) {
          info.format = whole.substr(start, marks - start);
          size_t end = whole.find(L'#', marks + 2);
          if (end != std::wstring::npos)
            info.expression = whole.substr(marks + 2, end - marks - 2);
        }
      }
    }
    info.parsed = true;
  } else if (evaluator.find(L"AcDiesel") != std::wstring::npos) {
    info.kind = 4;
    size_t at = whole.find(L"AcDiesel");
    info.expression = trimmedBlanks(at == std::wstring::npos ? std::wstring() : whole.substr(at + 8));
    info.parsed = true;
  } else if (evaluator.find(L"AcObjProp") != std::wstring::npos) {
    info.kind = 2;
    OdValue property = field->getData(L"ObjectPropertyName");
    OdString name;
    if (property.get(name))
      info.expression = name;
    info.parsed = true;
  } else if (evaluator.find(L"AcExpr") != std::wstring::npos) {
    info.kind = 2;
    size_t at = whole.find(L"AcExpr");
    std::wstring expression = at == std::wstring::npos ? std::wstring() : whole.substr(at + 6);
    // Cuts off the format option, which getFormat has already supplied. Then the blanks go, and
    // the outer pair that buildFormulaFieldCode adds: " (A1+B1) \f ..." ends as "A1+B1".
    size_t option = expression.rfind(L"\\f");
    if (option != std::wstring::npos)
      expression.erase(option);
    expression = trimmedBlanks(expression);
    if (expression.size() >= 2 && expression.front() == L'(' && expression.back() == L')')
      expression = expression.substr(1, expression.size() - 2);
    info.expression = expression;
    info.parsed = true;
  }
}

void getFormulaKinds(std::vector<SFormulaKind>& kinds) {
  // buildFormulaFieldCode takes the first entry, so further kinds must go behind this one. Code 2
  // is also what parseFieldCode reports for AcExpr.
  kinds.push_back({L"Formula", 2, 10, 0, kFormulaFormat, 0});
}

}  // namespace TableCellUtil
