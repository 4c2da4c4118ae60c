// What an edited cell text becomes: a formula ("=..." ) or text holding
// fields turns into the cell's field, a text field "%<\_FldIdx 0>%"
// (inside the typed text's format codes) whose one child is the formula;
// the editor's MText is prepared for a cell that holds a field; formulas
// are inserted into ranges; a table's formulas are evaluated again.
#pragma once
#include "cells/FormulaText.h"
#include "oda/DbMText.h"
#include "oda/DbTable.h"

namespace TableCellUtil {

// True when the MText's text was a formula or fields and the cell (table
// open for write) got a field.
bool setCellFromMText(OdDbTable* table, int row, int column, OdDbMText* mtext);
// A new formula field from the MText's "TEXT" field (text that begins with
// "=") or an empty field; false when the MText has no fields.
bool fieldFromMTextFields(OdDbMText* mtext, OdDbField*& field);
// A text field, in the working drawing, with the field as its only child
// (inside the format codes when there are some): its id, null on failure.
OdDbObjectId makeTextFieldWrapper(OdDbField* field, const OdString& formatCodes);
// Makes the field the cell's first text content and settles the cell's
// data type and format with the field's value.
void setCellField(const OdDbObjectId& fieldId, OdDbTable* table, int row, int column);
// The format codes in effect where the typed text of MText contents
// begins ("{\fArial|b1;..." gives "\fArial|b1;").
OdString getLeadingFormatCodes(const OdString& contents);
// Puts the codes of the cell field's fields into the MText as placeholders
// of a "TEXT" field; false when the field does not open.
bool indexFieldsInMText(const OdDbObjectId& cellFieldId, OdDbMText* mtext);
// Describes the one child of a cell's text field; false unless the field
// shows exactly its child.
bool fieldToMText(const OdDbObjectId& fieldId, SFieldCodeInfo& info);
// Lets the user build a formula of the kind ("Sum", "Average", "Count",
// "Cel", "Formula") for the range and edits it in the cell; false (nothing
// changed) when cancelled or given nothing to work on.
bool insertFormula(OdDbTable* table, const OdCellRange& range, int part, const OdString& kind);
// Evaluates the formula field of every cell again.
void evaluateTableFields(OdDbTable* table);

}  // namespace TableCellUtil
