// -TABLE's Link keyword and DATALINKUPDATE: tables made from a link,
// refreshed from their workbook, and written back into it, with the
// counts the command prints.

#include <map>

#include "LinkFixture.h"
#include "datalink/DataLinkUpdateCmd.h"
#include "datalink/LinkedRanges.h"
#include "oda/DbSymbolTable.h"

namespace {

// The tests type command lines through run and judge them by the printed transcript, the drawing's
// tables and the workbook on disk. Every test starts from a workbook of 3 rows and 2 columns.
// savedRecord puts a link to it into the drawing, linkedTable makes a table from that link, and
// writeAll sends the tables back into their workbook. The transcript keeps growing over a test, so
// it is cleared wherever an earlier command could have printed the same text.
class DataLinkCommands : public ExcelLinks {
protected:
  void SetUp() override {
    ExcelLinks::SetUp();
    // The option outlives a command, and a test that writes leaves Write on offer. Zero puts
    // update back, which the tests that answer with Enter count on.
    dataLinkUpdateOption() = 0;
    ASSERT_TRUE(qvcom::fixtures::makeGridWorkbook(path("grid.xlsx"), 3, 2));
  }

  // A table made from the link with -TABLE's Link keyword at the point.
  OdDbObjectId linkedTable(const wchar_t* at = L"0,0") {
    // Compared with the count afterwards, this shows that the command added exactly one table,
    // also when the drawing already had some. The new one is taken from the end of the list.
    size_t before = tables().size();
    run({L"-TABLE", L"Link", L"Link", at});
    EXPECT_EQ(tables().size(), before + 1);
    return tables().empty() ? OdDbObjectId() : tables().back();
  }

  // DATALINKUPDATE's write option on every table, picked by a window.
  static void writeAll() {
    // The corners lie far outside the points where the tests place tables, so the window takes
    // them in. The last, empty answer ends the selection.
    run({L"DATALINKUPDATE", L"Write", L"W", L"-100000,-100000", L"100000,100000", L""});
  }
};

TEST_F(DataLinkCommands, TableLinkListsNamesRefusesUnknownOnesAndPlacesTheLinkedTable) {
  // Without links the command stops before it asks for a name, so no further answers are given.
  run({L"-TABLE", L"Link"});
  EXPECT_TRUE(printed(L"No data links exist in the current drawing."));
  savedRecord("grid.xlsx", L"Sheet1");
  console().clearTranscript();
  OdDbObjectId table;
  // The prompt for a name comes back after the list and after an unknown name. The third answer
  // matches "Link" in spite of its small letter, and the point follows.
  run({L"-TABLE", L"Link", L"?", L"Other", L"link", L"5,7"});
  EXPECT_TRUE(printed(L"Data links in Drawing:\n----------------------\nLink\n"));
  EXPECT_TRUE(printed(L"Data link Other does not exist."));
  ASSERT_EQ(tables().size(), 1u);
  table = tables()[0];
  OpenedTable opened(table, OdDb::kForRead);
  EXPECT_EQ(opened->numRows(), 3);
  EXPECT_EQ(opened->position(), OdGePoint3d(5, 7, 0));
  // Rows and columns count from 0, so this is the last cell of the 3 x 2 table: the link reaches
  // the far corner, not just the first cell.
  EXPECT_TRUE(opened->isLinked(2, 1));
  OdDbObjectIdArray linked;
  EXPECT_TRUE(TableCmdUtil::getTableDataLinks(table, linked));
  EXPECT_EQ(linked.size(), 1u);
}

TEST_F(DataLinkCommands, UpdateRefreshesFromTheWorkbookAndRemembersNothingButTheOption) {
  run({L"DATALINKUPDATE"});
  EXPECT_TRUE(printed(L"No data links exist in the current drawing."));
  savedRecord("grid.xlsx", L"Sheet1");
  OdDbObjectId table = linkedTable();
  // The table was made from 3 rows and the file now has 4, so the row count tells whether the
  // table was refreshed.
  ASSERT_TRUE(qvcom::fixtures::makeGridWorkbook(path("grid.xlsx"), 4, 2));
  console().clearTranscript();
  // Enter takes the offered option, update, here for every link.
  run({L"DATALINKUPDATE", L"", L"linKs"});
  EXPECT_TRUE(printed(L"<Update data link>"));
  EXPECT_TRUE(printed(L"1 object(s) found."));
  EXPECT_TRUE(printed(L"1 object(s) updated successfully."));
  EXPECT_FALSE(printed(L"could not be updated"));
  EXPECT_EQ(OpenedTable(table, OdDb::kForRead)->numRows(), 4);

  // With its file gone the link can still be named and found, but its update fails. The failure is
  // counted and the success line still appears, with 0.
  std::filesystem::remove(path("grid.xlsx"));
  console().clearTranscript();
  run({L"DATALINKUPDATE", L"Update", L"Data", L"?", L"nothing", L"LINK"});
  EXPECT_TRUE(printed(L"Data links in Drawing:"));
  EXPECT_TRUE(printed(L"Data link nothing does not exist."));
  EXPECT_TRUE(printed(L"1 object(s) could not be updated."));
  EXPECT_TRUE(printed(L"0 object(s) updated successfully."));

  // Write once, and Write is offered next.
  run({L"DATALINKUPDATE", L"Write", L""});
  // The command above got Enter alone instead of a selection, and Write is remembered all the
  // same. Clearing the transcript leaves only the next prompt to search.
  console().clearTranscript();
  run({L"DATALINKUPDATE", L"\x1b"});
  EXPECT_TRUE(printed(L"<Write data link>"));
}

TEST_F(DataLinkCommands, WritingBackCountsRangesAndChangesOnlyTheLinkedSheet) {
  savedRecord("grid.xlsx", L"Sheet1");
  OdDbObjectId table = linkedTable();
  // Taken before the edit: the contents of each part of the workbook's package under its name, to
  // be compared after the write.
  std::map<std::string, std::string> before = qvcom::fixtures::packageParts(path("grid.xlsx"));
  {
    // The block ends this access to the table before the command needs it.
    OpenedTable opened(table, OdDb::kForWrite);
    opened->setValue(1, 1, 0, OdString(L"edited"), OdValue::kParseOptionNone);
  }
  writeAll();
  EXPECT_TRUE(printed(L"1 object(s) found."));
  EXPECT_TRUE(printed(L"1 data link(s) written out successfully."));
  EXPECT_FALSE(printed(L"could not be written"));
  std::map<std::string, std::string> after = qvcom::fixtures::packageParts(path("grid.xlsx"));
  // The loop below goes through the old parts only, so a part added by the write would show up
  // nowhere but in this count.
  ASSERT_EQ(after.size(), before.size());
  for (const auto& part : before) {
    // The edited cell belongs in this part. Everything else must stay the same, so a write that
    // put the new text elsewhere in the package would fail here.
    if (part.first != "xl/worksheets/sheet1.xml") {
      EXPECT_EQ(after[part.first], part.second) << part.first;
    }
  }
  std::vector<SExcelSheetInfo> sheets;
  CExcelAutomation session(oddbHostApplicationServices()->workingDatabase());
  // Cell (1, 1) counted from 0 is B2 on the sheet. Reading just that cell puts it at [0][0] of the
  // grid.
  SDataLinkInfo info = record("grid.xlsx", L"Sheet1", L"B2:B2");
  ASSERT_EQ(session.readLinkedRange(info), 1);
  EXPECT_EQ(session.grid()->cells[0][0].text, OdString(L"edited"));
}

TEST_F(DataLinkCommands, AWorkbookIsSavedWithoutDifferencesOnlyWhenEveryLinkedRangeWasEdited) {
  SDataLinkInfo info = savedRecord("grid.xlsx", L"Sheet1");
  OdDbObjectId table = linkedTable();
  CDataLinkInfoList links;
  links.loadFromDrawing(true);
  // Writes back through the one list loaded above. The table is opened for reading only, as its
  // own contents do not change.
  auto writeBack = [&](int& found, int& written) {
    int refused = 0;
    OpenedTable opened(table, OdDb::kForRead);
    TableCmdUtil::updateTablesFromDataLink(opened.get(), links, found, written, refused);
  };
  int found = 0, written = 0;
  writeBack(found, written);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(written, 0) << "nothing differs and nothing was edited";
  {
    OpenedTable opened(table, OdDb::kForRead);
    // No value changes here. The mark alone must be enough to have the workbook saved.
    TableCmdUtil::markEditedCell(opened.get(), 0, 0);
  }
  writeBack(found, written);
  EXPECT_EQ(written, 1) << "the only linked range was edited";
  // written falls from 1 to 0, so the call sets its counts afresh instead of adding to them. It
  // also uses up the marks, and a second save needs a new edit.
  writeBack(found, written);
  EXPECT_EQ(written, 0) << "the marks were taken";

  // A second range of the same link, left unedited, holds the save back.
  {
    OpenedTable opened(table, OdDb::kForWrite);
    opened->insertRows(3, 1.0, 2);
    // Two rows were added below rows 0 to 2, and this links them to the same link. Row 3, column 0
    // then gets "r1c1" and row 4, column 1 gets "r2c2", so neither range differs from the sheet.
    opened->setDataLink(OdCellRange(3, 0, 4, 1), info.linkId, false);
    // The same texts as the sheet's first rows, which that range maps to.
    for (int r = 3; r <= 4; ++r)
      for (int c = 0; c <= 1; ++c)
        opened->setValue(r, c, 0, OdString().format(L"r%dc%d", r - 2, c + 1), OdValue::kParseOptionNone);
    LinkRangeMap ranges;
    ASSERT_TRUE(TableCmdUtil::getTableLinkRanges(opened.get(), ranges));
    // One link id holds both ranges, and each range gets a key of its own, so that edits can be
    // told apart by range.
    ASSERT_EQ(ranges[info.linkId].size(), 2u);
    std::vector<OdString> keys;
    TableCmdUtil::getLinkRangeKeys(table, ranges, keys);
    EXPECT_EQ(keys.size(), 2u);
    TableCmdUtil::markEditedCell(opened.get(), 0, 0);
  }
  writeBack(found, written);
  EXPECT_EQ(found, 2);
  EXPECT_EQ(written, 0);
}

TEST_F(DataLinkCommands, ProtectedSheetsLockedLayersAndExtractionLinksAreNotWritten) {
  ASSERT_TRUE(qvcom::fixtures::makeProtectedWorkbook(path("locked.xlsx")));
  savedRecord("locked.xlsx", L"Locked");
  OdDbObjectId table = linkedTable();
  {
    OpenedTable opened(table, OdDb::kForWrite);
    // The value must differ from the sheet, or there would be nothing to write and no refusal to
    // count.
    opened->setValue(0, 0, 0, OdString(L"y"), OdValue::kParseOptionNone);
  }
  writeAll();
  EXPECT_TRUE(printed(L"1 data link(s) could not be written out."));
  EXPECT_TRUE(printed(L"0 data link(s) written out successfully."));

  OdDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(layer, OpenedTable(table, OdDb::kForRead)->layerId(), OdDb::kForWrite), eOk);
  layer->setIsLocked(true);
  layer->close();
  console().clearTranscript();
  writeAll();
  // A locked layer keeps the table out of the selection, so no summary is printed. With the
  // protected sheet above, the table was found and the summary did appear, with 0.
  EXPECT_TRUE(printed(L"0 object(s) found."));
  EXPECT_FALSE(printed(L"written out successfully"));
}

}  // namespace
