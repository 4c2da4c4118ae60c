// Formulas as the user writes them ("=Sum(A1:B3)", "=Table(123).A1") and
// as the drawing keeps them (an "AcExpr" field whose code names other
// tables by "%<\_ObjId n>%"), and reading field codes back for the editor.
#pragma once
#include <vector>

#include "oda/DbField.h"
#include "oda/DbTable.h"

namespace TableCellUtil {

// One kind of formula field: name, kind code, two integers kept as they
// are, the field-code format and a final integer.
struct SFormulaKind {
  OdString name;
  int32_t kind;
  int32_t first;
  int32_t second;
  OdString format;
  int32_t last;
};

// A field code read back: the kind (2 object properties and expressions,
// 4 variables and DIESEL, 64 a hyperlink), the evaluator, the format and
// the expression.
struct SFieldCodeInfo {
  bool parsed = false;
  int32_t kind = 0;
  OdString name;
  OdString evaluatorId;
  OdString format;
  OdString expression;
};

// "A" for 0, "Z" for 25, "AA" for 26; empty for a negative column.
OdString getColumnLetters(int column);
// Cuts at "(", ")" and "."; blanks dropped, empty tokens skipped:
// Table(123).Evaluate(Sum(A1:B2)) gives Table, 123, Evaluate, Sum, A1:B2.
void splitReferenceTokens(const OdString& text, std::vector<OdString>& tokens);
// The operand terms of a formula (cell references, numbers, function
// calls), parenthesised groups opened up; none when the parentheses do not
// balance.
void splitFormulaTerms(const OdString& formula, std::vector<OdString>& terms);
// The kept expression as the user sees it in this table: Table(id).B4 as
// B4, Table(id).Evaluate(Sum(A1:B2)) as Sum(A1:B2); others unchanged.
void formulaToFieldText(const OdDbObjectId& tableId, const OdString& expression, OdString& out);
// Lets the user pick a cell ("Cel") or a range for the kind ("Sum",
// "Average", "Count"): the formula text, empty when cancelled.
OdString buildFormulaText(const OdString& kind, OdDbObjectId& tableId);
// Writes "Table(digits)" as "Table(%<\_ObjId digits>%)" and lists the
// tables named: one of the given tables by its number, else only a table of
// the given tables' drawing that the number is the id of. An expression
// whose "Table(" has no digits or no ")" passes unchanged, without ids.
bool replaceTableIdsWithObjIds(const OdString& expression, const OdDbObjectIdArray& tableIds, OdString& out,
                               OdDbObjectIdArray& objectIds);
// "\AcExpr (expression)" with the tables as object ids; false when empty.
bool buildFormulaFieldCode(const OdString& expression, const OdDbObjectIdArray& tableIds, OdString& code,
                           OdDbObjectIdArray& objectIds);
// Reads a field code into its description.
void parseFieldCode(const OdString& code, SFieldCodeInfo& info);
// Appends the "Formula" kind.
void getFormulaKinds(std::vector<SFormulaKind>& kinds);
// The id number of an object while the program runs, and back: the id only
// when the number is one of the drawing's object ids.
OdString idNumberText(const OdDbObjectId& id);
OdDbObjectId idFromNumber(const OdString& digits, const OdDbDatabase* database);

}  // namespace TableCellUtil
