// Spreadsheet automation and tables made from spreadsheet cells: sheet
// lists, linked ranges read through the automation stand-in, and the
// tables filled from them (MText codes, merges, sizes, alignment,
// rotation, dropped hidden columns, refreshes that keep formatting).
#include <cmath>
#include <filesystem>
#include <memory>

#include "FixtureWorkbooks.h"
#include "LinkFixture.h"
#include "com/SpreadsheetServer.h"
#include "datalink/DataLinkInfo.h"
#include "datalink/ExcelAutomation.h"
#include "host/DocManager.h"
#include "host/Strings.h"
#include "mfc/DialogDriver.h"
#include "oda/DbDatabase.h"

namespace {

// Sorting changes only the order of the list. Zeta is sheet 1 of the workbook and Alpha sheet 2,
// and the numbers travel with their names. The last two checks hold the session to its clean-up:
// no automation object is left alive and Quit is the last call in the log.
TEST_F(ExcelLinks, SheetListsAreSortedByNameAndKeepTheirWorkbookNumbers) {
  std::vector<SExcelSheetInfo> sheets;
  ASSERT_TRUE(readExcelSheetList(wpath("link.xlsx"), sheets));
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0].name, OdString(L"Alpha"));
  EXPECT_EQ(sheets[0].number, 2);
  EXPECT_EQ(sheets[0].usedRows, 2);
  EXPECT_EQ(sheets[1].name, OdString(L"Zeta"));
  EXPECT_EQ(sheets[1].number, 1);
  EXPECT_EQ(sheets[1].usedColumns, 4);
  EXPECT_EQ(qvcom::liveSpreadsheetObjects(), 0);
  EXPECT_EQ(qvcom::spreadsheetCallLog().back(), L"Application.Quit()");

  // The host's order: case ignored first.
  struct Case {
    // The result is 1 when a sorts first, 2 when they are equal and 3 when b sorts first. Letters
    // decide before case, so b against A gives 3. If only case differs, the small letter goes
    // first: a before A gives 1, Zeta before zeta gives 3.
    const wchar_t *a, *b;
    int order;
  } orders[] = {{L"A", L"b", 1}, {L"b", L"A", 3}, {L"b", L"c", 1}, {L"a", L"A", 1}, {L"Zeta", L"zeta", 3},
                {L"x", L"x", 2}};
  for (const Case& c : orders)
    EXPECT_EQ(qvutCompareString(c.a, c.b), c.order) << OdString(c.a).c_str() << " " << OdString(c.b).c_str();

  int boxes = 0;
  // The driver answers message boxes in place of a user and counts them. The count must be 1 after
  // the missing workbook and must still be 1 after the missing program, so the two failures are
  // told apart by who reports them.
  qvmfc::setMessageBoxDriver([&](const std::wstring&, UINT) {
    ++boxes;
    return IDOK;
  });
  EXPECT_FALSE(readExcelSheetList(wpath("missing.xlsx"), sheets));
  EXPECT_EQ(boxes, 1) << "a workbook that does not open is told";
  EXPECT_EQ(qvcom::spreadsheetCallLog().back(), L"Application.Quit()") << "the program is quit on failure too";
  // With the program switched off the list fails as well, but silently, leaving the telling to the
  // caller. The switch is turned back on to show that availability is asked afresh and not
  // remembered from the failure.
  qvcom::spreadsheetSwitches().installed = false;
  EXPECT_FALSE(readExcelSheetList(wpath("link.xlsx"), sheets));
  EXPECT_FALSE(isExcelAvailable());
  EXPECT_EQ(boxes, 1) << "a missing program is not told here";
  qvcom::spreadsheetSwitches().installed = true;
  EXPECT_TRUE(isExcelAvailable());
}

TEST_F(ExcelLinks, ATableFromAWholeSheetCarriesFontsColoursMergesAndAlignment) {
  std::unique_ptr<OdDbTable> table = made(record("link.xlsx", L"Zeta"));
  ASSERT_TRUE(table);
  ASSERT_EQ(table->numRows(), 3);
  ASSERT_EQ(table->numColumns(), 4);
  // Ranges are given as top row, left column, bottom row, right column, counted from zero, so this
  // is row 0 across columns 0 and 1.
  OdCellRange merge = table->getMergeRange(0, 0);
  EXPECT_EQ(merge, OdCellRange(0, 0, 0, 1));

  // Each text is wrapped in braces with its font first, then colour and underline codes where the
  // cell has them. Backslashes and braces of the cell itself are escaped, so C:\{x} is stored as
  // C:\\\{x\}. Numbers arrive as the sheet displays them, with 12.50 keeping its last zero. The
  // line feed in line1/line2 stays a plain one because that text did not have to wrap.
  struct Text {
    int row, column;
    const wchar_t* mtext;
  } texts[] = {
    {0, 0, L"{\\fArial|b1|i0|c1|p54;\\C1;\\c255;Title}"},
    {1, 0, L"{\\fCalibri|b0|i0|c1|p54;C:\\\\\\{x\\}}"},
    {1, 1, L"{\\fCalibri|b0|i0|c1|p54;12.50}"},
    {1, 3, L"{\\fCalibri|b0|i1|c1|p54;\\Lright}"},
    {2, 0, L"{\\fCalibri|b0|i0|c1|p54;line1\nline2}"},
    {2, 1, L"{\\fCalibri|b0|i0|c1|p54;1,234.50}"},
  };
  for (const Text& t : texts)
    EXPECT_EQ(stored(table.get(), t.row, t.column), OdString(t.mtext)) << t.row << "," << t.column;
  EXPECT_TRUE(table->isEmpty(1, 2)) << "cells of a hidden column are dropped";
  EXPECT_TRUE(table->isEmpty(2, 2));
  // Cells filled from a link have their content locked against editing.
  EXPECT_TRUE(table->cellState(1, 0) & OdDb::kCellStateContentLocked);

  EXPECT_EQ(table->alignment(0, 0), OdDb::kTopCenter);
  EXPECT_EQ(table->alignment(1, 3), OdDb::kBottomRight);
  EXPECT_EQ(table->alignment(1, 0), OdDb::kBottomLeft);
  EXPECT_NEAR(table->rotation(2, 3, 0), M_PI / 2, 1e-12);
  // Text and cell sizes are scaled differently. Text height is points over 100, so 14 points give
  // 0.14. Rows and columns go through pixels at 96 to the inch and are then divided by 100: 30
  // points are 40 pixels and give 0.4, while a column of 145 pixels gives 1.45 + 1 = 2.45.
  EXPECT_NEAR(table->textHeight(0, 0, 0), 0.14, 1e-12) << "points over 100";
  EXPECT_NEAR(table->rowHeight(0), 0.4, 1e-12) << "30 points are 40 pixels";
  EXPECT_NEAR(table->columnWidth(0), 2.45, 1e-12) << "145 pixels, and one unit more";
  EXPECT_EQ(table->columnWidth(2), 63.5) << "a hidden column keeps the new table's width";
  EXPECT_EQ(table->backgroundColor(0, 0).trueColor(), 0xFFFF00u);
  EXPECT_TRUE(table->backgroundColor(1, 0).isNone()) << "white fills set no background";
}

TEST_F(ExcelLinks, AMetricDrawingScalesEverySizeByAnInch) {
  // This has to be set before the table is made, since the sizes are worked out during creation. A
  // 20 pixel row becomes 0.2 x 25.4 = 5.08. The one unit added to a column is not scaled: 0.64 x
  // 25.4 + 1 = 17.256.
  setShortVar(L"MEASUREMENT", 1);
  std::unique_ptr<OdDbTable> table = made(record("link.xlsx", L"Alpha"));
  ASSERT_TRUE(table);
  EXPECT_NEAR(table->rowHeight(0), 0.2 * 25.4, 1e-9) << "20 pixels";
  EXPECT_NEAR(table->columnWidth(0), 0.64 * 25.4 + 1.0, 1e-9);
}

TEST_F(ExcelLinks, RangesAreCutToTheUsedSizeAndMergesMayNotLeaveThem) {
  // The range asks for 8 rows by 5 columns, but the sheet uses 3 by 4. The counts are limited, not
  // the far corner, so three rows starting at row 2 end at row 4, and the record passed in is
  // changed to say so.
  SDataLinkInfo info = record("link.xlsx", L"Zeta", L"B2:F9");
  CExcelAutomation session(oddbHostApplicationServices()->workingDatabase());
  ASSERT_EQ(session.readLinkedRange(info), 1);
  EXPECT_EQ(session.grid()->rows, 3);
  EXPECT_EQ(session.grid()->columns, 4);
  EXPECT_EQ(info.lastRow, 4);

  // Zeta merges A1 with B1, and a range of column A alone would cut that merge in two. Creation
  // then returns 0, leaves the table pointer null and has already let go of the automation objects
  // while the session still exists.
  SDataLinkInfo cut = record("link.xlsx", L"Zeta", L"A1:A3");
  OdDbTable* table = nullptr;
  EXPECT_EQ(session.createTable(cut, table), 0) << "A1's merge reaches column B";
  EXPECT_EQ(table, nullptr);
  EXPECT_EQ(qvcom::liveSpreadsheetObjects(), 0);
}

TEST_F(ExcelLinks, WrappingCountsLinesAndTurnsLineFeedsIntoParagraphsOnlyWhenItBreaks) {
  SExcelGrid grid(1, 1);
  grid.rowHeights[0] = 20;
  HDC dc = GetDC(nullptr);
  // The flag tells whether the text now holds MText codes. At width 200 nothing breaks and the
  // text is left alone. At 40 the line feed becomes \P. In "ab cd" the break falls at the space,
  // so the text is unchanged but still flagged. Once flagged, literal braces must be escaped or
  // they would be read as codes.
  struct Case {
    const wchar_t* text;
    double width;
    const wchar_t* result;
    bool mtext;
  } cases[] = {
    {L"line1\nline2", 200, L"line1\nline2", false},
    {L"line1\nline2", 40, L"line1\\Pline2", true},
    {L"ab cd", 20, L"ab cd", true},
    {L"a{b}", 2, L"a\\{b\\}", true},
  };
  for (const Case& c : cases) {
    SExcelCell cell;
    // A negative height asks GDI for a character height of 11 pixels, without the font's internal
    // leading.
    cell.font.lfHeight = -11;
    cell.span[0] = cell.span[1] = 1;
    cell.text = c.text;
    wrapCellText(cell, dc, c.width, 100, 0, grid, 0);
    EXPECT_EQ(cell.text, OdString(c.result)) << OdString(c.text).c_str();
    EXPECT_EQ(cell.textIsMText, c.mtext) << OdString(c.text).c_str();
  }
  // Needed height above the rows' own grows them.
  SExcelCell tall;
  tall.font.lfHeight = -11;
  tall.span[0] = tall.span[1] = 1;
  tall.text = L"a b c d e f";
  // Six letters in a width of 6 need several lines, far more than the 12 available, so the grid's
  // row 0 must end above its starting 20.
  wrapCellText(tall, dc, 6, 12, 0, grid, 0);
  EXPECT_GT(grid.rowHeights[0], 20);
  ReleaseDC(nullptr, dc);

  SExcelCell plain;
  plain.font.lfWeight = 400;
  // A brace in the font name is escaped like one in the text; unescaped it would open a group
  // inside the font code. Weight 400 is normal and gives b0.
  wcscpy(plain.font.lfFaceName, L"Ar{ial");
  plain.textColor = 0xFFFFFF;
  EXPECT_EQ(buildCellMText(L"x", plain), OdString(L"{\\fAr\\{ial|b0|i0|c1|p54;x}")) << "white text has no colour";
}

TEST_F(ExcelLinks, ARefreshKeepsTheTablesFormattingInsideThePreviousRangeOnly) {
  ASSERT_TRUE(qvcom::fixtures::makeGridWorkbook(path("grid.xlsx"), 3, 2));
  // The link has to be saved in the drawing first, because the table's cells refer to it by its
  // id.
  SDataLinkInfo info = savedRecord("grid.xlsx", L"Sheet1");
  ASSERT_TRUE(info.isReady());
  std::unique_ptr<OdDbTable> table = made(info);
  ASSERT_TRUE(table);
  ASSERT_TRUE(table->isLinked(0, 0));
  table->setRowHeight(1, 7.0);
  table->setTextHeight(1, 0, 0, 3.0);
  table->setAlignment(1, 0, OdDb::kMiddleCenter);

  ASSERT_TRUE(qvcom::fixtures::makeGridWorkbook(path("grid.xlsx"), 5, 2));
  // The record was filled from the three-row workbook, so it is loaded again to describe five rows
  // before the refresh uses it.
  ASSERT_TRUE(info.loadSheetInfo());
  CExcelAutomation session(oddbHostApplicationServices()->workingDatabase());
  // The range given is the one the table had before, rows 0 to 2. Row 1 lies inside it and keeps
  // its own height, text height and alignment. Rows 3 and 4 are new and are formatted from the
  // sheet.
  ASSERT_EQ(session.updateTableRangeFormatted(info, OdCellRange(0, 0, 2, 1), table.get()), 1);
  ASSERT_EQ(table->numRows(), 5);
  EXPECT_EQ(table->rowHeight(1), 7.0);
  EXPECT_EQ(table->textHeight(1, 0, 0), 3.0);
  EXPECT_EQ(table->alignment(1, 0), OdDb::kMiddleCenter);
  EXPECT_NEAR(table->rowHeight(4), 0.2, 1e-12) << "a new row takes the spreadsheet's size";
  EXPECT_EQ(stored(table.get(), 4, 1), OdString(L"{\\fCalibri|b0|i0|c1|p54;r5c2}"));
  EXPECT_EQ(table->getDataLinkRange(0, 0), OdCellRange(0, 0, 4, 1));

  ASSERT_EQ(session.updateTableRange(info, OdCellRange(0, 0, 4, 1), table.get()), 1);
  EXPECT_NEAR(table->rowHeight(1), 0.2, 1e-12) << "a plain refresh formats every cell";
  // A previous range with a negative row is refused with 0.
  EXPECT_EQ(session.updateTableRange(info, OdCellRange(-1, 0, 4, 1), table.get()), 0);
}

TEST_F(ExcelLinks, AskingAboutLargeRangesFromTwoThousandCells) {
  ASSERT_TRUE(qvcom::fixtures::makeGridWorkbook(path("big.xlsx"), 40, 50));
  int asked = 0;
  qvmfc::setDialogDriver("CQvUiTaskDialog", [&](CDialog& dialog) {
    ++asked;
    dialog.EndDialog(IDNO);
  });
  CExcelAutomation session(oddbHostApplicationServices()->workingDatabase());
  // A to AW is 49 columns, so 40 rows make 1960 cells and no question. AX is column 50 and makes
  // exactly 2000, which is already asked about; -TABLE, by contrast, asks nothing at 40 by 50.
  SDataLinkInfo under = record("big.xlsx", L"Sheet1", L"A1:AW40");
  EXPECT_EQ(session.readLinkedRange(under), 1);
  EXPECT_EQ(asked, 0) << "40 x 49";
  SDataLinkInfo at = record("big.xlsx", L"Sheet1", L"A1:AX40");
  // Answering No makes the read return 0, the same result as a failure.
  EXPECT_EQ(session.readLinkedRange(at), 0) << "declined";
  EXPECT_EQ(asked, 1);
}

}  // namespace
