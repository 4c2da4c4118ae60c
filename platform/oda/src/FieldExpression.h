// The "AcExpr" evaluator: arithmetic over numbers, cells of tables and
// child fields.
#pragma once
#include <string>

#include "oda/DbField.h"

const OdFieldEvaluator& odExpressionEvaluator();

// The expression's value for the field (its children and attached objects)
// in the table the field belongs to (none: cell references fail). False for
// an expression that does not read or cannot be computed.
bool odEvaluateExpression(const std::wstring& expression, const OdDbField& field, OdDbDatabase* database,
                          OdValue& result);
