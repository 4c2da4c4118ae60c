// Edited text that becomes a cell's formula field: the field's shape, the
// tables it names, the typed look and the display format kept, fields
// evaluated on demand and again after an edit, and formulas inserted by
// picking.
#include <memory>

#include "TableFixture.h"
#include "cells/CellContents.h"
#include "cells/FormulaText.h"
#include "oda/DbDatabase.h"
#include "util/CellValues.h"

namespace {

using namespace TableCellUtil;

// Types formulas into table cells and reads back the field each cell gets, its shown text and its
// value. The tests start from numbers(), fill its empty last row through type() or
// insertFormula(), and take the resulting field apart with shapeOf(). Where a formula depends on
// other cells, the expected results follow from the numbers 1 to 6 that numbers() writes, so
// changing those values changes the expected texts too.
class CellContents : public TableFixture {
protected:
  // A 4 x 2 table holding 1 2 / 3 4 / 5 6 in its first three rows.
  OdDbObjectId numbers(const OdGePoint3d& at = OdGePoint3d()) {
    OdDbObjectId id = addTable(4, 2, at);
    OpenedTable table(id, OdDb::kForWrite);
    // Row 3 stays empty to receive the formulas. Column A adds up to 9, column B to 12 and both
    // together to 21.
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 2; ++c)
        table->setValue(r, c, 0, OdValue(r * 2 + c + 1), OdValue::kParseOptionNone);
    return id;
  }
  // Passes on the answer of setCellFromMText: false when the text makes no formula, as for
  // "plain", a lone "=" or an empty text.
  bool type(const OdDbObjectId& id, int row, int column, const wchar_t* contents) {
    OpenedTable table(id, OdDb::kForWrite);
    OdDbMText mtext;
    mtext.setContents(contents);
    return setCellFromMText(table.get(), row, column, &mtext);
  }
  // The cell's text field and its one child.
  struct Shape {
    std::wstring code, childCode;
    int children = 0;
    OdDbObjectIdArray objects;
    int option = 0;
  };
  // Reads only child 0, but keeps the full child count so that a test can check there is no second
  // one.
  Shape shapeOf(const OdDbObjectId& id, int row, int column) {
    Shape shape;
    OdDbField* field = nullptr;
    // A cell whose field cannot be opened gives the default Shape: empty codes, no children, no
    // objects.
    if (oddbOpenObjectAs(field, OpenedTable(id, OdDb::kForRead)->fieldId(row, column), OdDb::kForRead) != eOk)
      return shape;
    shape.code = field->getFieldCode(OdDbField::kFieldCode).str();
    shape.children = field->childCount();
    OdDbField* child = nullptr;
    if (field->getChild(0, child, OdDb::kForRead) == eOk) {
      shape.childCode = child->getFieldCode(OdDbField::kFieldCode).str();
      shape.option = child->evaluationOption();
      for (int i = 0; i < child->objectIdCount(); ++i)
        shape.objects.append(child->getObjectId(i));
      child->close();
    }
    field->close();
    return shape;
  }
};

TEST_F(CellContents, FormulasBecomeATextFieldAroundTheirExpression) {
  OdDbObjectId id = numbers();
  ASSERT_TRUE(type(id, 3, 0, L"=Sum(A1:B3)"));
  Shape shape = shapeOf(id, 3, 0);
  // The cell's own field holds just a reference to child 0; the expression sits in that child.
  EXPECT_EQ(shape.code, L"%<\\_FldIdx 0>%");
  EXPECT_EQ(shape.children, 1);
  EXPECT_EQ(shape.childCode, L"\\AcExpr (Sum(A1:B3))");
  // The formula names cells of its own table only, so the child refers to no object.
  EXPECT_TRUE(shape.objects.isEmpty());
  EXPECT_EQ(shape.option, OdDbField::kAutomatic);
  EXPECT_EQ(cellText(id, 3, 0), L"21.0000");
  EXPECT_EQ(cellValue(id, 3, 0), OdValue(21.0));

  // Each formula replaces the one before it in the same cell. The average is (1+3+5)/3 = 3, the
  // count finds six numbers, a second equals sign and leading blanks do no harm, (1+4)*2 gives 10,
  // and a division by zero shows #####.
  const std::pair<const wchar_t*, const wchar_t*> more[] = {
      {L"=Average(A1:A3)", L"3.0000"}, {L"=Count(A1:B3)", L"6.0000"}, {L"==5", L"5.0000"},
      {L"  = (A1+B2)*2", L"10.0000"},  {L"=A1/0", L"#####"},
  };
  for (const auto& [typed, shown] : more) {
    ASSERT_TRUE(type(id, 3, 1, typed)) << OdString(typed).c_str();
    EXPECT_EQ(cellText(id, 3, 1), shown) << OdString(typed).c_str();
  }
  // A formula that fails to evaluate still keeps its expression in the field.
  EXPECT_EQ(shapeOf(id, 3, 1).childCode, L"\\AcExpr (A1/0)");
  EXPECT_FALSE(type(id, 3, 1, L"plain"));
  EXPECT_FALSE(type(id, 3, 1, L"="));
  EXPECT_FALSE(type(id, 3, 1, L""));

  // Read back from the field, the expression comes without the evaluator's name and the outer
  // parentheses.
  SFieldCodeInfo info;
  ASSERT_TRUE(fieldToMText(OpenedTable(id, OdDb::kForRead)->fieldId(3, 0), info));
  EXPECT_EQ(info.evaluatorId, OdString(L"AcExpr"));
  EXPECT_EQ(info.expression, OdString(L"Sum(A1:B3)"));
}

TEST_F(CellContents, OtherTablesAreNamedByObjectAndANumberNamingNoTableShowsTheError) {
  OdDbObjectId source = numbers(), target = numbers(OdGePoint3d(0, 100, 0));
  std::wstring number = idNumberText(source).str();
  // Sum(A1:B2) is 1+2+3+4 = 10 and A3 is 5, which gives the 15 expected below.
  std::wstring typed = L"=Table(" + number + L").Evaluate(Sum(A1:B2))+Table(" + number + L").A3";
  ASSERT_TRUE(type(target, 3, 0, typed.c_str()));
  Shape shape = shapeOf(target, 3, 0);
  EXPECT_EQ(shape.childCode, L"\\AcExpr (Table(%<\\_ObjId " + number + L">%).Evaluate(Sum(A1:B2))+Table(%<\\_ObjId " +
                                 number + L">%).A3)");
  // The source is named twice in the formula and is therefore listed twice.
  ASSERT_EQ(shape.objects.size(), 2u);
  EXPECT_EQ(shape.objects[0], source);
  EXPECT_EQ(cellText(target, 3, 0), L"15.0000");

  // The entry itself succeeds although 12345 names no table; only the evaluation fails.
  ASSERT_TRUE(type(target, 3, 1, L"=Table(12345).A1"));
  EXPECT_TRUE(shapeOf(target, 3, 1).objects.isEmpty());
  EXPECT_EQ(cellText(target, 3, 1), L"#####");
}

TEST_F(CellContents, TheTypedLookAndTheCellsDisplayFormatStayWithTheNewFormula) {
  OdDbObjectId id = numbers();
  ASSERT_TRUE(type(id, 3, 0, L"{\\fArial|b1|i0|c0|p34;=Sum(A1:A2)}"));
  EXPECT_EQ(shapeOf(id, 3, 0).code, L"{\\fArial|b1|i0|c0|p34;%<\\_FldIdx 0>%}");
  EXPECT_EQ(cellText(id, 3, 0), L"{\\fArial|b1|i0|c0|p34;4.0000}");
  ASSERT_TRUE(type(id, 3, 1, L"{\\fSimSun|b0|i0|c134|p34;=Sum(A1:A2)}"));
  EXPECT_EQ(shapeOf(id, 3, 1).code, L"%<\\_FldIdx 0>%");

  // The format is set before the formula is typed, so 2*3 shows with one decimal as 6.0 instead of
  // 6.0000.
  OpenedTable(id, OdDb::kForWrite)->setDataFormat(3, 1, L"%lu2%pr1");
  ASSERT_TRUE(type(id, 3, 1, L"=B1*3"));
  EXPECT_EQ(cellText(id, 3, 1), L"6.0");

  // Only codes in front of the formula count: of two colours the later one stays, and text without
  // a formula gives none.
  const std::pair<const wchar_t*, const wchar_t*> codes[] = {
      {L"{\\fArial|b1;=A1}", L"\\fArial|b1;"},
      {L"{\\H2.5;\\C1;=A1}", L"\\H2.5;\\C1;"},
      {L"{\\C1;\\C3;=A1}", L"\\C3;"},
      {L"=A1", L""},
      {L"{\\LUnderlined}", L""},
  };
  for (const auto& [contents, expected] : codes)
    EXPECT_EQ(getLeadingFormatCodes(contents), OdString(expected)) << OdString(contents).c_str();
}

TEST_F(CellContents, DateFieldsWaitForDemandAndFormulasFollowEdits) {
  OdDbObjectId id = numbers();
  // Typed on the command line, the field code arrives as escaped text.
  ASSERT_TRUE(type(id, 3, 0, L"=%<\\\\AcVar Date \\\\f \"yyyy\">%"));
  Shape shape = shapeOf(id, 3, 0);
  EXPECT_EQ(shape.option, OdDbField::kOnDemand);
  EXPECT_EQ(cellValue(id, 3, 0).dataType(), OdValue::kDate);

  ASSERT_TRUE(type(id, 3, 1, L"=Sum(A1:A3)"));
  EXPECT_EQ(cellText(id, 3, 1), L"9.0000");
  {
    OpenedTable table(id, OdDb::kForWrite);
    // A1 goes from 1 to 10, but the sum stays at 9 until evaluateTableFields runs; then it is
    // 10+3+5 = 18.
    TableCmdUtil::setCellValueFromText(table.get(), 0, 0, 0, L"10", L"10");
    EXPECT_EQ(table->textString(3, 1), OdString(L"9.0000"));
    evaluateTableFields(table.get());
  }
  EXPECT_EQ(cellText(id, 3, 1), L"18.0000");
}

TEST_F(CellContents, InsertingAFormulaPicksItsRangeAndEditsItInTheCell) {
  OdDbObjectId id = numbers();
  // A cancelled pick changes nothing.
  console().pushInput(L"^C");
  EXPECT_FALSE(insertFormula(OpenedTable(id, OdDb::kForWrite).get(), OdCellRange(3, 0, 3, 0), -1, L"Sum"));
  EXPECT_EQ(OpenedTable(id, OdDb::kForRead)->numContents(3, 0), 0);

  // The answers are used in order: two points, in A1 and in B3, give the range, and the third line
  // is the text typed for the cell.
  for (const wchar_t* line : {L"5,-5", L"75,-25", L"=Sum(A1:B3)"})
    console().pushInput(line);
  EXPECT_TRUE(insertFormula(OpenedTable(id, OdDb::kForWrite).get(), OdCellRange(3, 0, 3, 0), -1, L"Sum"));
  EXPECT_EQ(cellText(id, 3, 0), L"21.0000");
  EXPECT_TRUE(printed(L"=Sum(A1:B3)"));
  // A missing table and a negative row are both refused.
  EXPECT_FALSE(insertFormula(nullptr, OdCellRange(3, 0, 3, 0), -1, L"Sum"));
  EXPECT_FALSE(insertFormula(OpenedTable(id, OdDb::kForWrite).get(), OdCellRange(-1, 0, 3, 0), -1, L"Sum"));
}

}  // namespace
