// Formulas and field codes: the formula text of a cell read into terms and
// tokens and turned into a field code, then set into a field of a table
// cell and evaluated; and field codes read back for the editor.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cells/FormulaText.h"
#include "oda/DbDatabase.h"
#include "oda/DbField.h"
#include "oda/DbTable.h"

namespace {

// Joins bytes in pairs, low byte first, so 41 00 gives "A". An odd last byte is dropped, and fewer
// than two bytes give an empty text.
std::wstring wide(const uint8_t* data, size_t size) {
  std::wstring text;
  for (size_t i = 0; i + 1 < size; i += 2)
    text += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
  return text;
}

// A drawing with one 4 by 4 table in model space. Its upper left 3 by 3 cells hold 0 to 8, with 5
// in row 1, column 2, so that formulas find numbers; the last row and column get no value here.
struct Drawing {
  Drawing() {
    auto* made = new OdDbTable;
    made->setSize(4, 4);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        made->setValue(r, c, 0, OdValue(r * 3 + c), OdValue::kParseOptionNone);
    OdDbBlockTableRecord* space = nullptr;
    oddbOpenObjectAs(space, database.getModelSpaceId(), OdDb::kForWrite);
    table = space->appendOdDbEntity(made);
    made->close();
    space->close();
  }
  OdDbDatabase database;
  OdDbObjectId table;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192)
    return 0;
  // Built on the first call and kept for later ones, so cell (3, 3) still has the field of the
  // previous input when a new one is set.
  static Drawing drawing;
  const OdString text(wide(data, size));
  std::vector<OdString> terms, tokens;
  TableCellUtil::splitFormulaTerms(text, terms);
  TableCellUtil::splitReferenceTokens(text, tokens);
  OdString shown;
  TableCellUtil::formulaToFieldText(drawing.table, text, shown);
  OdDbObjectIdArray tables, objects;
  tables.append(drawing.table);
  OdString code;
  TableCellUtil::buildFormulaFieldCode(text, tables, code, objects);
  TableCellUtil::SFieldCodeInfo info;
  TableCellUtil::parseFieldCode(text, info);

  auto* field = new OdDbField;
  field->postInDatabase(&drawing.database);
  oddbSetFieldObjectIds(field, objects);
  // When no field code was built, the raw text itself is set as the code, so evaluation runs on
  // either form.
  field->setFieldCode(code.isEmpty() ? text : code, OdDbField::kFieldCode);
  OdDbTable* table = nullptr;
  oddbOpenObjectAs(table, drawing.table, OdDb::kForWrite);
  table->setFieldId(3, 3, 0, field->objectId(), 0);
  table->close();
  field->evaluate(OdDbField::kDemand, &drawing.database);
  field->getFieldCode(0);
  field->getFieldCode(OdDbField::kEvaluatedText);
  field->close();

  // This field is never posted to a database.
  OdDbField loose;
  loose.setFieldCode(text, OdDbField::kFieldCode | OdDbField::kTextField);
  loose.getFieldCode(0);
  return 0;
}
