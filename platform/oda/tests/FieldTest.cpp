// Fields: codes, children and attached objects, the evaluators, formulas
// over table cells and their errors.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "oda/DbCircle.h"
#include "oda/DbDatabase.h"
#include "oda/DbField.h"
#include "oda/DbTable.h"

namespace {

// Adds the entity to model space and closes both. The caller's pointer must not be used
// afterwards; the returned id is the way back to the object.
OdDbObjectId append(OdDbDatabase& db, OdDbEntity* entity) {
  OdDbBlockTableRecord* space = nullptr;
  EXPECT_EQ(oddbOpenObjectAs(space, db.getModelSpaceId(), OdDb::kForWrite), eOk);
  OdDbObjectId id = space->appendOdDbEntity(entity);
  space->close();
  entity->close();
  return id;
}

// A 3 x 3 table with 1 2 3 / 4 5 6 / "x" 8 (empty) in its cells.
OdDbObjectId numbersTable(OdDbDatabase& db) {
  auto* table = new OdDbTable;
  table->setSize(3, 3);
  table->setDatabaseDefaults(&db);
  // A zero means the cell is not set here: A3 gets its text below, and C3 stays empty to take the
  // formulas.
  const int values[3][3] = {{1, 2, 3}, {4, 5, 6}, {0, 8, 0}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (values[r][c])
        table->setValue(r, c, 0, OdValue(values[r][c]), OdValue::kParseOptionNone);
  table->setValue(2, 0, 0, OdValue(L"x"), OdValue::kParseOptionNone);
  return append(db, table);
}

// Puts a formula field into the cell and evaluates it: its text.
std::wstring formula(const OdDbObjectId& tableId, int row, int column, const wchar_t* code,
                     const OdDbObjectIdArray& objects = OdDbObjectIdArray()) {
  OdDbDatabase* db = tableId.database();
  auto* field = new OdDbField;
  // The field needs an object id before the table can refer to it, so it is posted first.
  field->postInDatabase(db);
  // The list has to be attached before the evaluation, because a _ObjId number counts only when it
  // names one of these objects.
  oddbSetFieldObjectIds(field, objects);
  EXPECT_EQ(field->setFieldCode(code, OdDbField::kFieldCode), eOk);
  OdDbTable* table = nullptr;
  EXPECT_EQ(oddbOpenObjectAs(table, tableId, OdDb::kForWrite), eOk);
  // Names such as A1 without a table refer to the table that holds the field, so the field is put
  // in its cell before it is evaluated.
  table->setFieldId(row, column, 0, field->objectId(), 0);
  table->close();
  // The status is not checked here: a formula that fails shows itself as ##### in the text
  // returned, which is what the tests compare.
  field->evaluate(OdDbField::kDemand, db);
  std::wstring text = field->getFieldCode(OdDbField::kEvaluatedText).str();
  field->close();
  return text;
}

// The id's stub pointer as a decimal number, the form a _ObjId code takes. It differs from run to
// run, so codes that name objects are put together while the test runs.
std::wstring idNumber(const OdDbObjectId& id) {
  return std::to_wstring(reinterpret_cast<uintptr_t>(id.stub()));
}

TEST(Field, CodesKeepTheirEvaluatorOptionsAndChildren) {
  OdDbDatabase db;
  auto* sum = new OdDbField;
  // The code is given inside its %< >% marks, but it reads back without them below.
  ASSERT_EQ(sum->setFieldCode(L"%<\\AcExpr (1+2) \\f \"%lu2%pr1\">%"), eOk);
  EXPECT_EQ(sum->evaluatorId(), OdString(L"AcExpr"));
  EXPECT_EQ(sum->getFormat(), OdString(L"%lu2%pr1"));
  EXPECT_EQ(sum->getFieldCode(OdDbField::kFieldCode), OdString(L"\\AcExpr (1+2) \\f \"%lu2%pr1\""));
  auto* text = new OdDbField;
  text->postInDatabase(&db);
  OdDbFieldArray children;
  children.append(sum);
  // _FldIdx 0 stands for the first entry of the children array, here sum.
  ASSERT_EQ(text->setFieldCode(L"{\\b1;%<\\_FldIdx 0>%}", OdDbField::kFieldCode | OdDbField::kTextField, &children),
            eOk);
  EXPECT_EQ(text->childCount(), 1);
  // Asked with flag 0, the text field writes its child's code out in full in place of the index.
  EXPECT_EQ(text->getFieldCode(0), OdString(L"{\\b1;%<\\AcExpr (1+2) \\f \"%lu2%pr1\">%}"));
  // Evaluating the parent evaluates the child too: 1+2 gives 3, which %pr1 turns into 3.0 inside
  // the untouched text formatting.
  EXPECT_EQ(text->evaluate(OdDbField::kDemand, &db), eOk);
  EXPECT_EQ(text->getFieldCode(OdDbField::kEvaluatedText), OdString(L"{\\b1;3.0}"));
  double three = 0;
  EXPECT_TRUE(text->getValue().getNumber(three));
  EXPECT_DOUBLE_EQ(three, 3);
  // A nested code written out becomes a child of its own.
  OdDbFieldArray none;
  EXPECT_EQ(text->setFieldCode(L"a%<\\_FldIdx 3>%", OdDbField::kTextField, &none), eInvalidInput);
  // No child array is passed this time. The new child takes the place of sum, so the count is
  // still 1.
  ASSERT_EQ(text->setFieldCode(L"=%<\\AcExpr (2*4)>%", OdDbField::kTextField), eOk);
  EXPECT_EQ(text->childCount(), 1);
  text->evaluate(OdDbField::kDemand, &db);
  // Without a \f format the number gets four decimals.
  EXPECT_EQ(text->getFieldCode(OdDbField::kEvaluatedText), OdString(L"=8.0000"));
  // The clone is in no database, so the unique_ptr owns it. Its code shows that kFieldCode keeps
  // the child as an index.
  std::unique_ptr<OdDbObject> copy(text->clone());
  EXPECT_EQ(static_cast<OdDbField*>(copy.get())->getFieldCode(OdDbField::kFieldCode),
            OdString(L"=%<\\_FldIdx 0>%"));
  text->close();
}

TEST(Field, FormulasOverCellsRangesAndOtherTables) {
  OdDbDatabase db;
  OdDbObjectId numbers = numbersTable(db);
  struct Case {
    const wchar_t* code;
    const wchar_t* text;
  };
  // The cells hold 1 to 6 in A1:C2 and 8 in B3, so the first sum is 21, and (1+2)*4-6/3 is 10. A
  // range given backwards, C2:A1, covers the same cells: 21+10 is 31. The range A1:C3 takes in
  // both the text in A3 and the formula's own cell, and A1:Z9 runs off the table.
  const Case cases[] = {
      {L"\\AcExpr (Sum(A1:C2))", L"21.0000"},
      {L"\\AcExpr (Average(A1:C2))", L"3.5000"},
      {L"\\AcExpr (Count(A1:C2, B3))", L"7.0000"},
      {L"\\AcExpr (Count(A1:C3))", L"#####"},
      {L"\\AcExpr ((A1+B1)*2^2-C2/3)", L"10.0000"},
      {L"\\AcExpr (Sum(C2:A1, 10)) \\f \"%lu2%pr0\"", L"31"},
      {L"\\AcExpr (-B3 + A1)", L"-7.0000"},
      {L"\\AcExpr (A3*2)", L"#####"},
      {L"\\AcExpr (A1/0)", L"#####"},
      {L"\\AcExpr (Sum(A1:Z9))", L"#####"},
      {L"\\AcExpr (1+)", L"#####"},
      {L"\\AcExpr (Max(A1:B2))", L"#####"},
  };
  // The formulas take turns in C3, which lies outside A1:C2, so one row's result does not feed the
  // next row's sum.
  for (const Case& c : cases)
    EXPECT_EQ(formula(numbers, 2, 2, c.code), c.text) << OdString(c.code).c_str();

  OdDbObjectId other = numbersTable(db);
  OdDbObjectIdArray objects;
  objects.append(numbers);
  // The field sits in one table and reads another through its object id, by both forms: Evaluate
  // gives 1+2, the plain cell reference C1 gives 3, together 6.
  std::wstring across = L"\\AcExpr (Table(%<\\_ObjId " + idNumber(numbers) + L">%).Evaluate(Sum(A1:B1))+Table(%<\\_ObjId " +
                        idNumber(numbers) + L">%).C1)";
  EXPECT_EQ(formula(other, 2, 2, across.c_str(), objects), L"6.0000");
  // A number that names no attached object is no object at all.
  EXPECT_EQ(formula(other, 2, 2, L"\\AcExpr (Table(%<\\_ObjId 12345>%).A1)", objects), L"#####");
}

TEST(Field, FormulasFollowEditsAndRefuseCycles) {
  OdDbDatabase db;
  OdDbObjectId numbers = numbersTable(db);
  EXPECT_EQ(formula(numbers, 2, 2, L"\\AcExpr (Sum(A1:A2))"), L"5.0000");
  // Goes into A3 in place of the text and reads C3, itself a formula: 5*10 is 50.
  EXPECT_EQ(formula(numbers, 2, 0, L"\\AcExpr (C3*10)"), L"50.0000");
  OdDbTable* table = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(table, numbers, OdDb::kForWrite), eOk);
  // Changes A1 from 1 to 11, two steps away from the formula in A3.
  table->setValue(0, 0, 0, OdValue(11), OdValue::kParseOptionNone);
  OdDbObjectId dependent = table->fieldId(2, 0, 0);
  table->close();
  OdDbField* field = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(field, dependent, OdDb::kForWrite), eOk);
  // Only the field in A3 is evaluated here, yet the sum in C3 must follow the edit first: 11+4 is
  // 15, and 15*10 is 150.
  field->evaluate(OdDbField::kDemand, &db);
  EXPECT_EQ(field->getFieldCode(OdDbField::kEvaluatedText), OdString(L"150.0000"));
  field->close();
  // Row 1, column 1 is B2 itself, so this formula reads its own cell.
  EXPECT_EQ(formula(numbers, 1, 1, L"\\AcExpr (B2+1)"), L"#####");
}

TEST(Field, VariablesDieselAndObjectPropertiesEvaluateOnTheirOptions) {
  OdDbDatabase db;
  // Answers for CLAYER in upper or lower case, which is why the Diesel codes below can write
  // clayer. Returning false says that the variable is unknown.
  oddbHostApplicationServices()->setSysVarValueQuery([](const OdString& name, OdValue& value) {
    if (name.iCompare(L"CLAYER") != 0)
      return false;
    value.set(OdString(L"Walls"));
    return true;
  });
  auto* variable = new OdDbField;
  variable->postInDatabase(&db);
  variable->setFieldCode(L"\\AcVar CLAYER");
  EXPECT_EQ(variable->getData(L"Variable"), OdValue(L"CLAYER"));
  variable->evaluate(OdDbField::kAutomatic, &db);
  EXPECT_EQ(variable->getFieldCode(OdDbField::kEvaluatedText), OdString(L"Walls"));
  // The inner getvar gives Walls, and the outer one then asks for a variable of that name, which
  // the query refuses.
  variable->setFieldCode(L"\\AcDiesel $(getvar,$(getvar,clayer))");
  variable->evaluate(OdDbField::kAutomatic, &db);
  EXPECT_EQ(variable->getFieldCode(OdDbField::kEvaluatedText), OdString(L"#####"));
  variable->setFieldCode(L"\\AcDiesel x$(getvar,clayer)y");
  variable->evaluate(OdDbField::kAutomatic, &db);
  EXPECT_EQ(variable->getFieldCode(OdDbField::kEvaluatedText), OdString(L"xWallsy"));
  variable->setFieldCode(L"\\AcVar Date \\f \"yyyy\"");
  // With this option a regen must leave the field alone and a demand must evaluate it. The status
  // also shows that the evaluations of the earlier codes no longer count.
  variable->setEvaluationOption(OdDbField::kOnDemand);
  variable->evaluate(OdDbField::kRegen, &db);
  EXPECT_EQ(variable->evaluationStatus(), OdDbField::kNotYetEvaluated);
  variable->evaluate(OdDbField::kDemand, &db);
  // The year depends on the clock, so its four digits are counted and not compared.
  EXPECT_EQ(variable->getFieldCode(OdDbField::kEvaluatedText).getLength(), 4);
  // The query belongs to the host services that the tests share, so it is taken out again.
  oddbHostApplicationServices()->setSysVarValueQuery(nullptr);

  auto* circle = new OdDbCircle;
  circle->setRadius(2);
  OdDbObjectId circleId = append(db, circle);
  OdDbObjectIdArray objects;
  objects.append(circleId);
  oddbSetFieldObjectIds(variable, objects);
  std::wstring code = L"\\AcObjProp Object(%<\\_ObjId " + idNumber(circleId) + L">%).Diameter \\f \"%lu2%pr1\"";
  variable->setFieldCode(code.c_str());
  EXPECT_EQ(variable->getData(L"ObjectPropertyName"), OdValue(L"Diameter"));
  // The field is still set to kOnDemand from above, which would keep the automatic evaluation from
  // running.
  variable->setEvaluationOption(OdDbField::kAutomatic);
  variable->evaluate(OdDbField::kAutomatic, &db);
  // A radius of 2 makes a diameter of 4, written with one decimal.
  EXPECT_EQ(variable->getFieldCode(OdDbField::kEvaluatedText), OdString(L"4.0"));
  EXPECT_EQ(variable->getFieldCode(OdDbField::kFieldCode).str(), code);
  variable->close();
}

}  // namespace
