// Cell ranges: checking and clamping over merged blocks, cutting at break
// parts, growing a table around a range that got bigger, unlocking, row
// styles and text heights per cell style.
#include "TableFixture.h"
#include "util/CellRanges.h"

namespace {

using namespace TableCmdUtil;

// Checks the range helpers on small tables: validity and clamping, cutting at break parts, making
// room for a range that grows, unlocking, and styles with their text heights. Ranges are written
// as top row, left column, bottom row, right column, counted from 0 with both ends included. Tests
// that change a table and then inspect the result do the change in an inner scope and open the
// table again for reading.
class CellRanges : public TableFixture {};

TEST_F(CellRanges, RangesAreCheckedAndClampedOverMergedBlocks) {
  OdDbObjectId id = addTable(5, 4);
  OpenedTable(id, OdDb::kForWrite)->mergeCells(OdCellRange(2, 2, 3, 3));
  OpenedTable table(id, OdDb::kForRead);
  EXPECT_TRUE(isValidCellRange(table.get(), OdCellRange(0, 0, 4, 3)));
  // Row 4 is the last of five rows, so a range ending at row 5 is not valid.
  EXPECT_FALSE(isValidCellRange(table.get(), OdCellRange(0, 0, 5, 3)));
  // A range whose top row lies below its bottom row is refused, not turned round.
  EXPECT_FALSE(isValidCellRange(table.get(), OdCellRange(2, 0, 1, 3)));
  EXPECT_FALSE(isValidCellRange(nullptr, OdCellRange(0, 0, 0, 0)));

  // The range touches the merged block only at (2,2), yet grows to take in the whole block, up to
  // (3,3).
  OdCellRange range(1, 1, 2, 2);
  clampCellRange(table.get(), range);
  EXPECT_EQ(range, OdCellRange(1, 1, 3, 3));
  // A range that lies wholly outside becomes the whole table.
  range = OdCellRange(9, 9, 20, 20);
  clampCellRange(table.get(), range);
  EXPECT_EQ(range, OdCellRange(0, 0, 4, 3));
  // A negative start leaves the range as it was, so clamping does not make every range valid.
  range = OdCellRange(-1, 0, 2, 2);
  clampCellRange(table.get(), range);
  EXPECT_EQ(range, OdCellRange(-1, 0, 2, 2));
}

TEST_F(CellRanges, RangesAreCutAtTheEndOfTheirBreakPart) {
  OdDbObjectId id = addTable(6, 2);
  OpenedTable table(id, OdDb::kForWrite);
  OdCellRange out;
  clipRangeToBreak(out, table.get(), OdCellRange(1, 0, 5, 1));
  EXPECT_EQ(out, OdCellRange(1, 0, 5, 1));
  table->enableBreak(true);
  // Rows are 10 high, so a height of 30 puts rows 0 to 2 in the first part and 3 to 5 in the
  // second. A range from row 1 to 5 is then cut at row 2, while one from 4 to 5 stays whole.
  table->setBreakHeight(30);
  clipRangeToBreak(out, table.get(), OdCellRange(1, 0, 5, 1));
  EXPECT_EQ(out, OdCellRange(1, 0, 2, 1));
  clipRangeToBreak(out, table.get(), OdCellRange(4, 0, 5, 1));
  EXPECT_EQ(out, OdCellRange(4, 0, 5, 1));
}

TEST_F(CellRanges, AGrowingRangeMakesRoomInsteadOfWritingOverCells) {
  OdDbObjectId id = addTable(4, 3);
  {
    OpenedTable table(id, OdDb::kForWrite);
    table->setValue(3, 0, 0, OdValue(L"below"), OdValue::kParseOptionNone);
    table->setValue(1, 0, 0, OdValue(L"in"), OdValue::kParseOptionNone);
    table->setCellState(1, 1, OdDb::kCellStateContentLocked);
    // This block straddles the right edge of the old range: column 1 is inside it, column 2
    // outside.
    table->mergeCells(OdCellRange(2, 1, 2, 2));
    // The range (1..2, 0..1) grows one row down and one column right.
    fitTableToRange(table.get(), OdCellRange(1, 0, 2, 1), OdCellRange(1, 0, 3, 2));
  }
  OpenedTable table(id, OdDb::kForRead);
  // The locked cell of the old range, in the range's top row, costs a
  // column before it; the filled cell below the old range costs a row; the
  // empty cells are taken as they are.
  EXPECT_EQ(table->numRows(), 5);
  // One new column makes four, and one new row moves "below" from row 3 to row 4.
  EXPECT_EQ(table->numColumns(), 4);
  EXPECT_EQ(table->textString(1, 0), OdString(L"in"));
  EXPECT_EQ(table->textString(4, 0), OdString(L"below"));
  EXPECT_TRUE(table->isEmpty(3, 0));
  EXPECT_FALSE(table->isMergedCell(2, 2));
  for (int r = 1; r <= 3; ++r)
    for (int c = 0; c <= 2; ++c)
      EXPECT_TRUE(table->isContentEditable(r, c)) << r << "," << c;
}

TEST_F(CellRanges, UnlockingAndUnmergingKeepTheBlocksTextHeight) {
  OdDbObjectId id = addTable(4, 3);
  {
    OpenedTable table(id, OdDb::kForWrite);
    table->mergeCells(OdCellRange(1, 0, 2, 1));
    table->setValue(1, 0, 0, OdValue(L"big"), OdValue::kParseOptionNone);
    table->setTextHeight(1, 0, -1, 9);
    table->setCellState(3, 2, OdDb::kCellStateContentLocked);
    // The range runs past the table's last row and column; the cells that do exist are still
    // unlocked, among them (3,2).
    unlockCellRange(table.get(), OdCellRange(1, 0, 8, 8));
  }
  OpenedTable table(id, OdDb::kForRead);
  EXPECT_FALSE(table->isMergedCell(2, 1));
  EXPECT_TRUE(table->isContentEditable(3, 2));
  // This cell was covered by the block and never had a height of its own; it takes the 9 set on
  // the block's first cell.
  EXPECT_DOUBLE_EQ(table->textHeight(2, 1), 9);
}

TEST_F(CellRanges, RowStylesAndStyleTextHeightsReachTheCells) {
  OdDbObjectId id = addTable(4, 2);
  {
    OpenedTable table(id, OdDb::kForWrite);
    table->setCellStyle(0, -1, L"_TITLE");
    table->setCellStyle(3, -1, L"_HEADER");
    table->setCellStyle(3, 1, L"_TITLE");
    // The title row keeps its style, the header row turns into a data row, and the cell style set
    // at (3,1) is cleared.
    applyDataRowStyles(table.get(), OdCellRange(0, 0, 3, 1), true);
    for (int r = 0; r < 4; ++r)
      table->setValue(r, 0, 0, OdValue(L"t"), OdValue::kParseOptionNone);
    table->setValue(2, 1, 0, OdValue(L"own"), OdValue::kParseOptionNone);
    // A height set on the content itself wins over the height for its style, so this cell stays at
    // 7 while the other data text gets 3.
    table->setTextHeight(2, 1, 0, 7);
    applyCellTextHeights(table.get(), {{L"_TITLE", 8}, {L"_DATA", 3}});
  }
  OpenedTable table(id, OdDb::kForRead);
  EXPECT_EQ(table->cellStyle(0, -1), OdString(L"_TITLE"));
  EXPECT_EQ(table->cellStyle(3, -1), OdString(L"_DATA"));
  EXPECT_EQ(table->cellStyle(3, 1), OdString());
  EXPECT_DOUBLE_EQ(table->textHeight(0, 0, 0), 8);
  EXPECT_DOUBLE_EQ(table->textHeight(3, 0, 0), 3);
  EXPECT_DOUBLE_EQ(table->textHeight(2, 1, 0), 7);
  EXPECT_EQ(getCellAlignment(table.get(), 0, 0), OdDb::kMiddleCenter);
  EXPECT_EQ(getCellAlignment(table.get(), 2, 0), OdDb::kTopCenter);
}

}  // namespace
