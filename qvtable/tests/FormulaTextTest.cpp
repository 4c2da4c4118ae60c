// Formula texts and field codes: letters, tokens and terms, the field code
// of a formula with the tables it names, and codes read back.
#include <memory>

#include "TableFixture.h"
#include "cells/FormulaText.h"
#include "oda/DbDatabase.h"

namespace {

using namespace TableCellUtil;

// Tests that need a drawing with tables use this fixture. The purely textual one runs without it
// under another suite name, since GoogleTest does not allow TEST and TEST_F to share a suite.
class FormulaText : public TableFixture {};

// Turns the results into standard strings so that a whole list can be compared with an expected
// one in a single check.
std::vector<std::wstring> texts(const std::vector<OdString>& items) {
  std::vector<std::wstring> out;
  for (const OdString& item : items)
    out.push_back(item.str());
  return out;
}

TEST(FormulaTextPlain, ColumnLettersTokensAndTerms) {
  // Columns count from zero and the letters have no zero digit, so AA follows Z. 675 is 25 x 26 +
  // 25: the first letter is the 25th, Y, and the second is Z. 702 is the first column with three
  // letters, and a negative column gives an empty text.
  const std::pair<int, const wchar_t*> letters[] = {{0, L"A"},    {25, L"Z"},  {26, L"AA"},
                                                    {675, L"YZ"}, {676, L"ZA"}, {702, L"AAA"}, {-1, L""}};
  for (const auto& [column, text] : letters)
    EXPECT_EQ(getColumnLetters(column), OdString(text)) << column;

  std::vector<OdString> tokens;
  splitReferenceTokens(L"Table(123).Evaluate(Sum(A1:B2))", tokens);
  EXPECT_EQ(texts(tokens), (std::vector<std::wstring>{L"Table", L"123", L"Evaluate", L"Sum", L"A1:B2"}));
  // The same vector is used again, so a count of 3 (Table, 123, A1) also shows that earlier tokens
  // are cleared and not added to.
  splitReferenceTokens(L"Table(123).A1", tokens);
  EXPECT_EQ(tokens.size(), 3u);

  // Operators and grouping parentheses are dropped and nested groups are flattened in reading
  // order, constants included. A function call stays one term with its arguments, as Sum(A1:B2)
  // does. An unclosed parenthesis yields no terms at all, not the part read so far.
  const std::pair<const wchar_t*, std::vector<std::wstring>> terms[] = {
      {L"(A1+B1)*2", {L"A1", L"B1", L"2"}},
      {L"((A1))", {L"A1"}},
      {L"Sum(A1:B2)+C3", {L"Sum(A1:B2)", L"C3"}},
      {L"(A1", {}},
      {L"A1 - (B1/(C1^2))", {L"A1", L"B1", L"C1", L"2"}},
  };
  for (const auto& [formula, expected] : terms) {
    std::vector<OdString> found;
    splitFormulaTerms(formula, found);
    EXPECT_EQ(texts(found), expected) << OdString(formula).c_str();
  }
}

TEST_F(FormulaText, ExpressionsShowWithoutTheirOwnTableAndNameOtherTablesByObject) {
  OdDbObjectId own = addTable(2, 2), other = addTable(2, 2, OdGePoint3d(0, 100, 0));
  const std::wstring ownNumber = idNumberText(own).str(), otherNumber = idNumberText(other).str();
  OdString shown;
  // The first argument is the table the formula sits in. When the expression names that same
  // table, the Table(...) prefix goes, and the Evaluate(...) wrapper with it. Seen from another
  // table the prefix must stay, or B4 would mean a cell of the wrong table.
  formulaToFieldText(own, (L"Table(" + ownNumber + L").Evaluate(Sum(A1:B2))").c_str(), shown);
  EXPECT_EQ(shown, OdString(L"Sum(A1:B2)"));
  formulaToFieldText(own, (L"Table(" + ownNumber + L").B4").c_str(), shown);
  EXPECT_EQ(shown, OdString(L"B4"));
  formulaToFieldText(other, (L"Table(" + ownNumber + L").B4").c_str(), shown);
  EXPECT_EQ(shown.str(), L"Table(" + ownNumber + L").B4");

  OdDbObjectIdArray given, objects;
  given.append(own);
  OdString code;
  // The formula names no table, so it goes into the code as it is and the object list stays empty;
  // the given table is not added to it.
  ASSERT_TRUE(buildFormulaFieldCode(L"Sum(A1:B3)", given, code, objects));
  EXPECT_EQ(code, OdString(L"\\AcExpr (Sum(A1:B3))"));
  EXPECT_TRUE(objects.isEmpty());
  // The word table is matched in small letters too and keeps its spelling. Only the number inside
  // the parentheses is replaced, by an object field that refers to the other table, and that table
  // is returned so the field can be tied to it.
  ASSERT_TRUE(buildFormulaFieldCode((L"table(" + otherNumber + L").A1*2").c_str(), given, code, objects));
  EXPECT_EQ(code.str(), L"\\AcExpr (table(%<\\_ObjId " + otherNumber + L">%).A1*2)");
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_EQ(objects[0], other);
  // A number that is no table of this drawing (any address at all) is not
  // taken for an object.
  for (const wchar_t* number : {L"12345", L"1", L"18446744073709551615"}) {
    std::wstring expression = std::wstring(L"Table(") + number + L").A1";
    ASSERT_TRUE(buildFormulaFieldCode(expression.c_str(), given, code, objects));
    // The list still held the other table before this loop, so an empty one shows that each call
    // starts it afresh.
    EXPECT_TRUE(objects.isEmpty()) << OdString(number).c_str();
  }
  // The model space is a real object of the drawing but not a table, so being a valid id is not
  // enough.
  std::wstring modelSpace = idNumberText(oddbHostApplicationServices()->workingDatabase()->getModelSpaceId()).str();
  buildFormulaFieldCode((L"Table(" + modelSpace + L").A1").c_str(), given, code, objects);
  EXPECT_TRUE(objects.isEmpty());
  OdString unchanged;
  // Text in place of the number leaves the expression unchanged. An empty expression is the case
  // that fails outright.
  replaceTableIdsWithObjIds(L"Table(x).A1", given, unchanged, objects);
  EXPECT_EQ(unchanged, OdString(L"Table(x).A1"));
  EXPECT_FALSE(buildFormulaFieldCode(L"", given, code, objects));
}

TEST_F(FormulaText, FieldCodesReadBackAsTheEditorShowsThem) {
  struct Case {
    const wchar_t* code;
    bool parsed;
    int kind;
    const wchar_t* evaluator;
    const wchar_t* format;
    const wchar_t* expression;
  };
  // The outer field brackets are optional. Surrounding blanks, the Lisp. prefix and one pair of
  // parentheses around an AcExpr formula are stripped from the expression. For a hyperlink the
  // target lands in the format and the shown text between the # marks in the expression. An
  // unknown variable is not parsed, yet its evaluator name is still reported.
  const Case cases[] = {
      {L"%<\\AcVar LUNITS \\f \"%tc1\">%", true, 4, L"AcVar", L"%tc1", L"LUNITS"},
      {L"\\AcVar Lisp.myvar", true, 4, L"AcVar", L"", L"myvar"},
      {L"\\AcVar NOSUCHVARIABLE", false, 0, L"AcVar", L"", L"NOSUCHVARIABLE"},
      {L"\\AcVar \\href \"http://example.com##Example#\"", true, 64, L"AcVar", L"http://example.com", L"Example"},
      {L"\\AcDiesel  $(getvar,clayer) ", true, 4, L"AcDiesel", L"", L"$(getvar,clayer)"},
      {L"\\AcObjProp Object(%<\\_ObjId 1>%).Length \\f \"%lu2\"", true, 2, L"AcObjProp", L"%lu2", L"Length"},
      {L"\\AcExpr (A1*2) \\f \"%lu2%pr3\"", true, 2, L"AcExpr", L"%lu2%pr3", L"A1*2"},
      {L"\\AcExpr Sum(A1:B2)", true, 2, L"AcExpr", L"", L"Sum(A1:B2)"},
      {L"plain text", false, 0, L"", L"", L""},
  };
  for (const Case& c : cases) {
    SFieldCodeInfo info;
    parseFieldCode(c.code, info);
    const std::wstring code = c.code;
    // Copying character by character into a narrow string is enough here because the codes above
    // are plain ASCII.
    const std::string label(code.begin(), code.end());
    EXPECT_EQ(info.parsed, c.parsed) << label;
    EXPECT_EQ(info.kind, c.kind) << label;
    EXPECT_EQ(info.evaluatorId, OdString(c.evaluator)) << label;
    // Format and expression are compared only for codes that parse; for the others just the flag,
    // kind and evaluator are checked.
    if (c.parsed) {
      EXPECT_EQ(info.format, OdString(c.format)) << label;
      EXPECT_EQ(info.expression, OdString(c.expression)) << label;
    }
  }
  std::vector<SFormulaKind> kinds;
  getFormulaKinds(kinds);
  ASSERT_EQ(kinds.size(), 1u);
  EXPECT_EQ(kinds[0].name, OdString(L"Formula"));
  EXPECT_EQ(kinds[0].kind, 2);
  EXPECT_EQ(kinds[0].first, 10);
  // This is a printf-style template: the doubled percent signs come out single, and %s takes what
  // follows the evaluator's name.
  EXPECT_EQ(kinds[0].format, OdString(L"%%<\\AcExpr%s>%%"));
}

}  // namespace
