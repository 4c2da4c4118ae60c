// TABLEDIT: picked cells take text, numbers, dates, formulas and fields
// back from the in-place editor; locked cells are refused; cancelling
// leaves no new content behind; requests of the table service are served
// once.
#include "TableFixture.h"
#include "host/InPlaceTextEditor.h"
#include "host/TvSystem.h"
#include "oda/DbDatabase.h"
#include "oda/DbField.h"
#include "oda/DbSymbolTable.h"
#include "tablecmds/TableditCmd.h"

namespace {

class Tabledit : public TableFixture {
protected:
  // A 4 x 3 table at the origin; cell (r, c) has its centre at
  // (40c + 20, -10r - 5).
  OdDbObjectId id;
  void SetUp() override {
    TableFixture::SetUp();
    id = addTable(4, 3);
  }
  static std::wstring at(int row, int column) {
    return std::to_wstring(40 * column + 20) + L"," + std::to_wstring(-10 * row - 5);
  }
  void edit(int row, int column, const std::wstring& typed) { run({L"TABLEDIT", at(row, column), typed}); }
  int contents(int row, int column) { return OpenedTable(id, OdDb::kForRead)->numContents(row, column); }
};

TEST_F(Tabledit, TypedTextsBecomeTextsNumbersDatesAndFormulas) {
  edit(2, 0, L"Hello");
  edit(2, 1, L"12");
  edit(2, 2, L"2024-02-29");
  edit(3, 0, L"=A3*2");
  EXPECT_EQ(cellText(id, 2, 0), L"Hello");
  EXPECT_EQ(cellValue(id, 2, 0).dataType(), OdValue::kString);
  EXPECT_EQ(cellValue(id, 2, 1), OdValue(12));
  EXPECT_EQ(cellValue(id, 2, 2).dataType(), OdValue::kDate);
  EXPECT_EQ(cellText(id, 3, 0), L"#####");
  EXPECT_EQ(OpenedTable(id, OdDb::kForRead)->contentType(3, 0), OdDb::kCellContentTypeField);

  edit(3, 1, L"=B3*2");
  EXPECT_EQ(cellText(id, 3, 1), L"24.0000");
  // A number left at its style's alignment is put to the right; a text is
  // not.
  OpenedTable table(id, OdDb::kForRead);
  EXPECT_EQ(table->alignment(2, 1), OdDb::kTopRight);
  EXPECT_EQ(table->alignment(2, 0), OdDb::kTopCenter);
}

TEST_F(Tabledit, AFormulaIsShownForEditingAndAFieldFromTheEditorIsKept) {
  edit(2, 0, L"7");
  edit(3, 0, L"=A3+1");
  std::wstring shown;
  CTvSystem::instance()->inPlaceTextEditor()->setDriver([&](OdDbMText& mtext) {
    shown = mtext.contentsText().str();
    mtext.setContents(L"=A3+2");
    return 0;
  });
  run({L"TABLEDIT", at(3, 0)});
  EXPECT_EQ(shown, L"=A3+1");
  EXPECT_EQ(cellText(id, 3, 0), L"9.0000");

  // A field typed in the editor becomes the cell's field.
  CTvSystem::instance()->inPlaceTextEditor()->setDriver(nullptr);
  edit(1, 1, L"%<\\AcVar LUNITS>%");
  OpenedTable table(id, OdDb::kForRead);
  ASSERT_EQ(table->contentType(1, 1), OdDb::kCellContentTypeField);
  EXPECT_EQ(table->textString(1, 1), OdString(L"2"));
}

TEST_F(Tabledit, LockedCellsAreRefusedAndCancellingLeavesNoNewContent) {
  OpenedTable(id, OdDb::kForWrite)->setCellState(2, 0, OdDb::kCellStateContentLocked);
  run({L"TABLEDIT", at(2, 0)});
  EXPECT_TRUE(printed(L"无法编辑数据已锁定的单元。"));
  EXPECT_EQ(contents(2, 0), 0);

  edit(2, 1, L"^C");
  EXPECT_EQ(contents(2, 1), 0);
  // An empty text accepted for a new content leaves none either.
  edit(2, 1, L"");
  EXPECT_EQ(contents(2, 1), 0);

  // A block cell gets a text content after its block, which a cancel
  // takes away again.
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  OdDbBlockTable* blocks = nullptr;
  ASSERT_EQ(database->getSymbolTable(blocks, OdDb::kForWrite), eOk);
  auto* record = new OdDbBlockTableRecord;
  record->setName(L"MARK");
  OdDbObjectId block = blocks->add(record);
  record->close();
  blocks->close();
  OpenedTable(id, OdDb::kForWrite)->setBlockTableRecordId(3, 2, 0, block, true);
  edit(3, 2, L"^C");
  EXPECT_EQ(contents(3, 2), 1);
  edit(3, 2, L"note");
  ASSERT_EQ(contents(3, 2), 2);
  EXPECT_EQ(cellText(id, 3, 2, 1), L"note");

  // A miss edits nothing.
  int edits = CTvSystem::instance()->inPlaceTextEditor()->edits();
  run({L"TABLEDIT", L"500,500"});
  EXPECT_EQ(CTvSystem::instance()->inPlaceTextEditor()->edits(), edits);
}

TEST_F(Tabledit, CommandLineEntryTakesTheTextAndAnEmptyAnswerCancels) {
  CQvTableditCmd command;
  command.commandLineEntry = true;
  console().pushInput(L"");
  command.editCellText(OpenedTable(id, OdDb::kForWrite).get(), 2, 0, 0, false, false, false);
  EXPECT_EQ(contents(2, 0), 0);
  console().pushInput(L"3.5");
  command.editCellText(OpenedTable(id, OdDb::kForWrite).get(), 2, 0, 0, false, false, false);
  EXPECT_EQ(cellValue(id, 2, 0), OdValue(3.5));
  EXPECT_TRUE(printed(L"输入文字"));
}

TEST_F(Tabledit, ARequestOfTheTableServiceIsServedOnce) {
  auto* request = new STableditPending;
  request->tableId = id;
  request->row = 0;
  request->column = 0;
  request->contentIndex = 0;
  pendingTabledit() = request;
  int edits = CTvSystem::instance()->inPlaceTextEditor()->edits();
  console().pushInput(L"Title");
  EXPECT_EQ(CQvTableditCmd().execute(), RTNORM);
  EXPECT_EQ(pendingTabledit(), nullptr);
  EXPECT_EQ(cellText(id, 0, 0), L"Title");
  // A request outside the table edits nothing.
  request = new STableditPending;
  request->tableId = id;
  request->row = 9;
  request->column = 0;
  pendingTabledit() = request;
  EXPECT_EQ(CQvTableditCmd().execute(), RTNORM);
  EXPECT_EQ(pendingTabledit(), nullptr);
  EXPECT_EQ(CTvSystem::instance()->inPlaceTextEditor()->edits(), edits + 1);
}

}  // namespace
