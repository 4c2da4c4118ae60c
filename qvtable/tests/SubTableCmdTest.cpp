// -TABLE from the command line: a table at a point, tables filling a
// window, the large-table question and its remembered answer, the values
// kept in the profile, style names, and tables made from a style's starting
// table with the insert options.
#include "TableFixture.h"
#include "cells/TableSettings.h"
#include "oda/DbDatabase.h"
#include "oda/DbDictionary.h"
#include "oda/DbTableStyle.h"
#include "oda/DbTableTemplate.h"
#include "sharedkit/GlobalVarManager.h"

namespace {

class SubTableCmd : public TableFixture {
protected:
  static int rows(const OdDbObjectId& id) { return OpenedTable(id, OdDb::kForRead)->numRows(); }
  static int columns(const OdDbObjectId& id) { return OpenedTable(id, OdDb::kForRead)->numColumns(); }
  // Gives the drawing's current style a starting table made from a 3 x 2
  // table with a title, a header and a data text.
  static void keepStartingTable() {
    OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
    OdDbTable source;
    source.setDatabaseDefaults(database);
    source.setSize(3, 2);
    source.setColumnWidth(40);
    source.setRowHeight(10);
    source.setCellStyle(0, -1, L"_TITLE");
    source.setCellStyle(1, -1, L"_HEADER");
    source.setValue(0, 0, 0, OdValue(L"Parts"), OdValue::kParseOptionNone);
    source.setValue(1, 0, 0, OdValue(L"Name"), OdValue::kParseOptionNone);
    source.setValue(2, 1, 0, OdValue(L"bolt"), OdValue::kParseOptionNone);
    auto* kept = new OdDbTableTemplate;
    ASSERT_EQ(kept->capture(&source, 0), eOk);
    OdDbObjectId styleId = database->tablestyle();
    OdDbObjectId keptId = database->addOdDbObject(kept, styleId);
    kept->close();
    OdDbTableStyle* style = nullptr;
    ASSERT_EQ(oddbOpenObjectAs(style, styleId, OdDb::kForWrite), eOk);
    style->setTemplate(keptId);
    style->close();
  }
};

TEST_F(SubTableCmd, ATableAtAPointHasTheAskedColumnsAndDataRowsUnderATitleAndHeader) {
  run({L"-TABLE", L"4", L"3", L"10,20"});
  ASSERT_EQ(tables().size(), 1u);
  OdDbObjectId id = tables()[0];
  OpenedTable table(id, OdDb::kForRead);
  EXPECT_EQ(table->numRows(), 5);
  EXPECT_EQ(table->numColumns(), 4);
  EXPECT_TRUE(table->position().isEqualTo(OdGePoint3d(10, 20, 0)));
  EXPECT_EQ(table->cellStyle(0, -1), OdString(L"_TITLE"));
  EXPECT_EQ(table->cellStyle(1, -1), OdString(L"_HEADER"));
  EXPECT_EQ(table->cellStyle(4, -1), OdString(L"_DATA"));
  EXPECT_DOUBLE_EQ(table->columnWidth(2), 63.5);
  // Two lines of text: 4 / 3 of the text height a line, and the margins.
  EXPECT_DOUBLE_EQ(table->rowHeight(0), 19);
  EXPECT_DOUBLE_EQ(table->rowHeight(3), 15);
  EXPECT_TRUE(printed(L"Standard"));
}

TEST_F(SubTableCmd, TheAnswersAreRememberedInTheProfileAndOfferedNextTime) {
  // A narrower width and one line, through the point's keywords.
  run({L"-TABLE", L"3", L"2", L"W", L"30", L"H", L"1", L"0,0"});
  ASSERT_EQ(tables().size(), 1u);
  EXPECT_DOUBLE_EQ(OpenedTable(tables()[0], OdDb::kForRead)->columnWidth(0), 30);
  EXPECT_DOUBLE_EQ(OpenedTable(tables()[0], OdDb::kForRead)->rowHeight(2), 9);
  console().clearTranscript();
  run({L"-TABLE", L"", L"", L"0,100"});
  ASSERT_EQ(tables().size(), 2u);
  EXPECT_TRUE(printed(L"<3>"));
  EXPECT_TRUE(printed(L"<2>"));
  EXPECT_EQ(columns(tables()[1]), 3);
  EXPECT_EQ(rows(tables()[1]), 4);
  EXPECT_DOUBLE_EQ(OpenedTable(tables()[1], OdDb::kForRead)->columnWidth(0), 30);
  double width = 0;
  TableCellUtil::loadColumnWidth(L"ColumnWidth", width);
  EXPECT_DOUBLE_EQ(width, 30);
}

TEST_F(SubTableCmd, LargeTablesAreAskedAboutAndTheAnswerStandsForTheDrawing) {
  run({L"-TABLE", L"100", L"30", L"No"});
  EXPECT_TRUE(tables().empty());
  EXPECT_TRUE(printed(L"Table exceeds 2000 cells"));
  run({L"-TABLE", L"100", L"30", L"Yes", L"0,0"});
  ASSERT_EQ(tables().size(), 1u);
  EXPECT_EQ(rows(tables()[0]), 32);
  console().clearTranscript();
  // Return takes the last answer, which is offered.
  run({L"-TABLE", L"100", L"30", L"", L"0,-1000"});
  EXPECT_EQ(tables().size(), 2u);
  EXPECT_TRUE(printed(L"<Y>"));
  // Up to 2000 cells nothing is asked.
  console().clearTranscript();
  run({L"-TABLE", L"40", L"50", L"2000,0"});
  EXPECT_EQ(tables().size(), 3u);
  EXPECT_FALSE(printed(L"Table exceeds"));
}

TEST_F(SubTableCmd, AWindowDecidesTheColumnsAndTheTitleIsTypedStraightAway) {
  // Columns follow the window: 300 across holds four of 63.5; the asked
  // rows (19 + 4 x 15 high) stretch to the window's 100.
  run({L"-TABLE", L"A", L"3", L"0,0", L"300,-100", L"Inventory"});
  ASSERT_EQ(tables().size(), 1u);
  OdDbObjectId id = tables()[0];
  EXPECT_EQ(columns(id), 4);
  EXPECT_EQ(rows(id), 5);
  EXPECT_NEAR(OpenedTable(id, OdDb::kForRead)->height(), 100, 1e-9);
  EXPECT_EQ(cellText(id, 0, 0), L"Inventory");

  // Rows follow: a title, a header and one data row (49 high) leave room
  // for three more data rows of 15 in 100.
  run({L"-TABLE", L"3", L"A", L"0,-200", L"300,-300"});
  ASSERT_EQ(tables().size(), 2u);
  EXPECT_EQ(columns(tables()[1]), 3);
  EXPECT_EQ(rows(tables()[1]), 6);
}

TEST_F(SubTableCmd, AWindowAskingForMoreCellsThanATableHoldsMakesNothing) {
  run({L"-TABLE", L"A", L"A", L"0,0", L"10000000,-10000000"});
  EXPECT_TRUE(tables().empty());
  // The command ends; what follows is a new command.
  run({L"-TABLE", L"2", L"1", L"0,0"});
  EXPECT_EQ(tables().size(), 1u);
}

TEST_F(SubTableCmd, StyleNamesAreFoundWhateverTheirCaseAndWrongOnesAreTold) {
  run({L"-TABLE", L"2", L"1", L"S", L"nosuch", L"S", L"standard", L"0,0"});
  EXPECT_TRUE(printed(L"表格样式名无效"));
  ASSERT_EQ(tables().size(), 1u);
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  EXPECT_EQ(OpenedTable(tables()[0], OdDb::kForRead)->tableStyle(), database->tablestyle());
  // Links are not there to choose.
  run({L"-TABLE", L"L"});
  EXPECT_TRUE(printed(L"No data links exist"));
  EXPECT_EQ(tables().size(), 1u);
}

TEST_F(SubTableCmd, AStartingTableIsCopiedLessWhatTheOptionsLeaveOut) {
  run({L"-TABLE", L"S"});
  EXPECT_TRUE(printed(L"TABLESTYLE"));
  EXPECT_TRUE(tables().empty());

  keepStartingTable();
  run({L"-TABLE", L"S", L"0,0"});
  ASSERT_EQ(tables().size(), 1u);
  OdDbObjectId full = tables()[0];
  EXPECT_EQ(cellText(full, 0, 0), L"Parts");
  EXPECT_EQ(cellText(full, 2, 1), L"bolt");

  // Without the data texts; the choice is kept for the next table.
  run({L"-TABLE", L"S", L"O", L"Data", L"No", L"", L"0,-100"});
  ASSERT_EQ(tables().size(), 2u);
  EXPECT_EQ(cellText(tables()[1], 0, 0), L"Parts");
  EXPECT_EQ(cellText(tables()[1], 2, 1), L"");
  short kept = 0;
  ASSERT_EQ(QvGlobalVarManager::instance()->get(L"keyTableOptions", kept), QvGlobalVarManager::kOk);
  EXPECT_TRUE(kept & OdDb::kTableCopySkipDataCell);
  console().clearTranscript();
  run({L"-TABLE", L"S", L"O", L"Data", L"Yes", L"", L"0,-200"});
  EXPECT_TRUE(printed(L"<否>"));
  EXPECT_EQ(cellText(tables()[2], 2, 1), L"bolt");
}

}  // namespace
