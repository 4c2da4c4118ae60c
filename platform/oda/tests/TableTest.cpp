// Tables: sizes and limits, cell geometry for both flows and a turned
// direction, merges, break parts with label rows, formats by cell style,
// copies, the drawn block and filing.
#include <gtest/gtest.h>

#include <memory>

#include "oda/DbDataLink.h"
#include "oda/DbDatabase.h"
#include "oda/DbDictionary.h"
#include "oda/DbLine.h"
#include "oda/DbMText.h"
#include "oda/DbTable.h"
#include "oda/DbTableTemplate.h"
#include "oda/OdError.h"
#include "oda/RxClass.h"

namespace {

// A table of three rows (title, header, data) of heights 11, 9, 9 and two
// columns 30 and 40 wide at (10, 20).
std::unique_ptr<OdDbTable> smallTable(OdDb::FlowDirection flow = OdDb::kTtoB) {
  auto table = std::make_unique<OdDbTable>();
  // The size comes first, since the calls below address rows and columns by index.
  table->setSize(3, 2);
  // Column -1 applies the style to the whole row rather than to one cell.
  table->setCellStyle(0, -1, L"_TITLE");
  table->setCellStyle(1, -1, L"_HEADER");
  table->setCellStyle(2, -1, L"_DATA");
  table->setRowHeight(0, 11);
  table->setRowHeight(1, 9);
  table->setRowHeight(2, 9);
  table->setColumnWidth(0, 30);
  table->setColumnWidth(1, 40);
  table->setPosition(OdGePoint3d(10, 20, 0));
  table->setFlowDirection(flow);
  // The title style merges its row by default; switched off here so that cells (0, 0) and (0, 1)
  // have extents of their own.
  table->enableMergeAll(0, -1, false);
  return table;
}

// Corners are expected as top left, top right, bottom left, bottom right, seen along the table's
// own direction. The size check returns from this helper before any point is indexed, but the
// calling test goes on.
void expectCorners(const OdDbTable& table, int row, int column, const std::vector<OdGePoint3d>& expected) {
  OdGePoint3dArray points;
  table.getCellExtents(row, column, true, points);
  ASSERT_EQ(points.size(), 4u);
  for (unsigned i = 0; i < 4; ++i)
    EXPECT_TRUE(points[i].isEqualTo(expected[i])) << "cell " << row << "," << column << " corner " << i << ": ("
                                                  << points[i].x << ", " << points[i].y << ")";
}

TEST(Table, CellsLieWhereTheirRowsAndColumnsPutThem) {
  auto down = smallTable();
  // The title takes y from 20 down to 9 and the header from 9 to 0; column 1 starts at 10 + 30 =
  // 40 and ends at 80.
  expectCorners(*down, 1, 1, {{40, 9, 0}, {80, 9, 0}, {40, 0, 0}, {80, 0, 0}});
  expectCorners(*down, 2, 0, {{10, 0, 0}, {40, 0, 0}, {10, -9, 0}, {40, -9, 0}});
  auto up = smallTable(OdDb::kBtoT);
  // Flowing upwards, the position is the lower left corner: the title lies from 20 to 31 and the
  // header above it, from 31 to 40.
  expectCorners(*up, 1, 1, {{40, 40, 0}, {80, 40, 0}, {40, 31, 0}, {80, 31, 0}});
  expectCorners(*up, 0, 0, {{10, 31, 0}, {40, 31, 0}, {10, 20, 0}, {40, 20, 0}});
  auto turned = smallTable();
  turned->setDirection(OdGeVector3d(0, 1, 0));
  // With the direction along +y, columns advance in y and rows in +x. Column 1 spans 20 + 30 = 50
  // to 90, and row 1 spans 10 + 11 = 21 to 30.
  expectCorners(*turned, 1, 1, {{21, 50, 0}, {21, 90, 0}, {30, 50, 0}, {30, 90, 0}});
  OdGeExtents3d extents;
  // All rows and columns together: 30 + 40 = 70 wide and 11 + 9 + 9 = 29 high, from the top at 20
  // down to -9.
  ASSERT_EQ(down->getGeomExtents(extents), eOk);
  EXPECT_TRUE(extents.minPoint().isEqualTo(OdGePoint3d(10, -9, 0)));
  EXPECT_TRUE(extents.maxPoint().isEqualTo(OdGePoint3d(80, 20, 0)));
}

TEST(Table, MergedCellsShareTheirBlockAndItsExtents) {
  auto table = smallTable();
  // The range is given as top row, left column, bottom row, right column.
  table->mergeCells(OdCellRange(1, 0, 2, 1));
  int top = -1, bottom = -1, left = -1, right = -1;
  ASSERT_TRUE(table->isMergedCell(2, 1, &top, &bottom, &left, &right));
  EXPECT_EQ(top, 1);
  EXPECT_EQ(bottom, 2);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 1);
  // The block's first cell answers with the extents of the whole block, while the others keep
  // those of their own row and column.
  expectCorners(*table, 1, 0, {{10, 9, 0}, {80, 9, 0}, {10, -9, 0}, {80, -9, 0}});
  expectCorners(*table, 2, 1, {{40, 0, 0}, {80, 0, 0}, {40, -9, 0}, {80, -9, 0}});
  // A row inserted at index 2 falls inside the merged rows 1 to 2 and widens them to 1 to 3.
  // Deleting rows 1 and 2 then leaves a single row, still merged across both columns.
  table->insertRows(2, 5, 1);
  EXPECT_EQ(table->getMergeRange(1, 0), OdCellRange(1, 0, 3, 1));
  table->deleteRows(1, 2);
  EXPECT_EQ(table->getMergeRange(1, 0), OdCellRange(1, 0, 1, 1));
  // A title row merges across the table as its cell style says.
  table->enableMergeAll(0, -1, true);
  EXPECT_EQ(table->getMergeRange(0, 1), OdCellRange(0, 0, 0, 1));
  // With one column left, the merge in row 1 would cover a single cell, so it no longer counts as
  // a merge.
  table->deleteColumns(1, 1);
  EXPECT_FALSE(table->isMergedCell(1, 0));
}

// Each refused call throws, and the checks at the end show that neither the size nor the first
// row's height moved.
TEST(Table, SizesBeyondWhatATableHoldsAreRefusedAndChangeNothing) {
  auto table = smallTable();
  EXPECT_THROW(table->setSize(0, 2), OdError);
  // Two columns of that many rows hold twice the permitted number of cells.
  EXPECT_THROW(table->setSize(OdDbTable::kMaxCells, 2), OdError);
  EXPECT_THROW(table->insertRows(1, 9, OdDbTable::kMaxCells), OdError);
  EXPECT_THROW(table->insertColumnsAndInherit(1, 0, OdDbTable::kMaxCells), OdError);
  EXPECT_THROW(table->setRowHeight(0, -1), OdError);
  // Row 3 is one past the last, as rows count from 0.
  EXPECT_THROW(table->value(3, 0), OdError);
  EXPECT_EQ(table->numRows(), 3);
  EXPECT_EQ(table->numColumns(), 2);
  EXPECT_DOUBLE_EQ(table->rowHeight(0), 11);
}

TEST(Table, BrokenTablesRepeatTheirLabelRowsInEveryLaterPart) {
  auto table = smallTable();
  // Growing the table keeps the first rows as they were: the expected parts rest on label heights
  // of 11 and 9.
  table->setSize(8, 2);
  for (int r = 2; r < 8; ++r)
    table->setRowHeight(r, 9);
  table->enableBreak(true);
  // The labels take 11 + 9 = 20 of the 40, which leaves room for two data rows of 9 (38 in all); a
  // third would reach 47. Later parts repeat the labels, so they hold two data rows as well.
  table->setBreakHeight(40);
  std::vector<std::vector<int>> parts;
  std::vector<int> top, bottom;
  // Each part lists its own rows only; the rows repeated above every later part come back
  // separately in top.
  oddbGetTableBreakInfo(table.get(), parts, top, bottom);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0], (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(parts[1], (std::vector<int>{4, 5}));
  EXPECT_EQ(parts[2], (std::vector<int>{6, 7}));
  EXPECT_EQ(top, (std::vector<int>{0, 1}));
  EXPECT_TRUE(bottom.empty());
  // The second part starts one width and the spacing (10) along, under the
  // repeated labels (20 high).
  expectCorners(*table, 4, 0, {{90, 0, 0}, {120, 0, 0}, {90, -9, 0}, {120, -9, 0}});
  // Without breaking, all eight rows form one part and no labels are repeated.
  table->enableBreak(false);
  oddbGetTableBreakInfo(table.get(), parts, top, bottom);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].size(), 8u);
  EXPECT_TRUE(top.empty());
}

TEST(Table, FormatsComeFromTheCellStyleUntilACellOrContentOverridesThem) {
  auto table = smallTable();
  EXPECT_DOUBLE_EQ(table->textHeight(0, 0), 6.0);
  EXPECT_DOUBLE_EQ(table->textHeight(2, 0), 4.5);
  EXPECT_EQ(table->alignment(2, 0), OdDb::kTopCenter);
  EXPECT_EQ(table->alignment(1, 0), OdDb::kMiddleCenter);
  table->createContent(2, 0, -1);
  // Overrides content 0 only, so asking for the cell's height without naming a content still gives
  // the style's 4.5.
  table->setTextHeight(2, 0, 0, 2.5);
  EXPECT_DOUBLE_EQ(table->textHeight(2, 0, 0), 2.5);
  EXPECT_DOUBLE_EQ(table->textHeight(2, 0), 4.5);
  // The last argument picks the level asked about: 0 is the first content, -1 the cell itself.
  EXPECT_EQ(table->getOverride(2, 0, 0), OdDb::kCellPropTextHeight);
  table->setAlignment(2, 0, OdDb::kTopRight);
  EXPECT_EQ(table->getOverride(2, 0, -1), OdDb::kCellPropAlignment);
  // Edges combine as bits, so one call colours the bottom and right edges, while the top one keeps
  // the style's colour.
  table->setGridColor(2, 0, OdDb::kHorzBottom | OdDb::kVertRight, OdCmColor(1));
  EXPECT_EQ(table->gridColor(2, 0, OdDb::kHorzBottom).colorIndex(), 1);
  EXPECT_EQ(table->gridColor(2, 0, OdDb::kHorzTop).colorIndex(), 0);
  EXPECT_EQ(table->getOverride(2, 0, OdDb::kHorzBottom), OdDb::kGridPropColor);
  // Drops the overrides of the cell, its content and its grid together, so the values read next
  // come from the style again.
  table->clearCellOverrides(2, 0);
  EXPECT_DOUBLE_EQ(table->textHeight(2, 0, 0), 4.5);
  EXPECT_EQ(table->alignment(2, 0), OdDb::kTopCenter);
  EXPECT_EQ(table->getOverride(2, 0, OdDb::kHorzBottom), OdDb::kGridPropInvalid);
}

TEST(Table, ValuesShowUnderTheirFormatAndTextsAreReadAsTheDataType) {
  auto table = smallTable();
  // The type must be set before the text, which is parsed as whatever type the cell has at that
  // moment.
  table->setDataType(2, 0, OdValue::kLong, OdValue::kUnitless);
  table->setValue(2, 0, 0, OdString(L"42"), OdValue::kConvertTextToValue);
  EXPECT_EQ(table->value(2, 0).dataType(), OdValue::kLong);
  table->setValue(2, 1, 0, OdValue(1234.5), OdValue::kParseOptionNone);
  // The stored number stays 1234.5; the format only shapes the text, with one decimal and
  // character 44, the comma, between thousands.
  table->setDataFormat(2, 1, L"%lu2%pr1%th44");
  EXPECT_EQ(table->textString(2, 1), OdString(L"1,234.5"));
  EXPECT_FALSE(table->isEmpty(2, 1));
  table->setValue(2, 1, 0, OdString(), OdValue::kConvertTextToValue);
  EXPECT_TRUE(table->isEmpty(2, 1));
  table->setCellState(2, 0, OdDb::kCellStateContentLocked);
  EXPECT_FALSE(table->isContentEditable(2, 0));
}

// The template keeps its own capture of the table, so several tables can be made from it with
// different options.
TEST(Table, AStartingTableMakesTablesLessWhatTheOptionsSkip) {
  OdDbDatabase db;
  auto table = smallTable();
  table->setValue(0, 0, 0, OdValue(L"Title"), OdValue::kParseOptionNone);
  table->setValue(2, 1, 0, OdValue(L"data"), OdValue::kParseOptionNone);
  OdDbTableTemplate kept;
  ASSERT_EQ(kept.capture(table.get(), 0), eOk);
  OdDbTable* made = nullptr;
  ASSERT_EQ(kept.createTable(made, OdDb::kTableCopyConvertFormatToOverrides), eOk);
  // The caller owns what createTable returns. The pointer is handed over here, before the next
  // call reuses the variable.
  std::unique_ptr<OdDbTable> full(made);
  EXPECT_EQ(full->textString(0, 0), OdString(L"Title"));
  EXPECT_EQ(full->textString(2, 1), OdString(L"data"));
  ASSERT_EQ(kept.createTable(made, OdDb::kTableCopySkipLabelCell), eOk);
  std::unique_ptr<OdDbTable> noLabels(made);
  // Skipping label cells drops the title's text but neither the data text nor the column widths.
  EXPECT_TRUE(noLabels->isEmpty(0, 0));
  EXPECT_EQ(noLabels->textString(2, 1), OdString(L"data"));
  EXPECT_DOUBLE_EQ(noLabels->columnWidth(1), 40);
}

TEST(Table, TheBlockHoldsOneTextPerContentAndALinePerVisibleEdgeAndSurvivesFiling) {
  OdDbDatabase db;
  // Released because the table is handed to model space below; from then on the test closes it but
  // never deletes it.
  auto* table = smallTable().release();
  table->setDatabaseDefaults(&db);
  table->setValue(0, 0, 0, OdValue(L"Title"), OdValue::kParseOptionNone);
  table->setValue(2, 1, 0, OdValue(L"x"), OdValue::kParseOptionNone);
  table->setGridVisibility(2, 1, OdDb::kVertRight, OdDb::kInvisible);
  OdDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(space, db.getModelSpaceId(), OdDb::kForWrite), eOk);
  OdDbObjectId id = space->appendOdDbEntity(table);
  space->close();
  // The block has to be built before its id is asked for and its entities are counted.
  table->recomputeTableBlock(true);
  OdDbObjectId block = table->blockTableRecord();
  table->close();
  OdDbBlockTableRecord* record = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(record, block, OdDb::kForRead), eOk);
  EXPECT_EQ(record->getName().str().substr(0, 2), L"*T");
  int texts = 0, lines = 0;
  for (const OdDbObjectId& entity : record->entityIds()) {
    // Erased entities can still be listed in the record and would inflate the counts.
    if (entity.isErased())
      continue;
    // The class test adds 1 when the entity is of that kind or derived from it, and 0 otherwise.
    texts += entity.objectClass()->isDerivedFrom(OdDbMText::desc());
    lines += entity.objectClass()->isDerivedFrom(OdDbLine::desc());
  }
  record->close();
  // Only the title and one data cell were given a value; the four other cells add no text.
  EXPECT_EQ(texts, 2);
  // Top and left of six cells, the bottoms of the last row and the right
  // edges of the last column, less the hidden one: 6 + 6 + 2 + 3 - 1.
  EXPECT_EQ(lines, 16);

  ASSERT_EQ(oddbOpenObjectAs(table, id, OdDb::kForRead), eOk);
  // The copy stands outside the drawing, so it has an owner of its own here.
  std::unique_ptr<OdDbObject> copy(table->clone());
  table->close();
  auto* copied = static_cast<OdDbTable*>(copy.get());
  EXPECT_EQ(copied->textString(0, 0), OdString(L"Title"));
  EXPECT_EQ(copied->gridVisibility(2, 1, OdDb::kVertRight), OdDb::kInvisible);
  EXPECT_DOUBLE_EQ(copied->columnWidth(1), 40);
  EXPECT_EQ(copied->tableStyle(), db.tablestyle());
}

TEST(Table, DataLinkBindingsFollowRowAndColumnEditsAndSurviveFiling) {
  OdDbDatabase db;
  OdDbDictionary* named = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(named, db.getNamedObjectsDictionaryId(), OdDb::kForWrite), eOk);
  auto* links = new OdDbDictionary;
  named->setAt(L"ACAD_DATALINK", links);
  named->close();
  auto* link = new OdDbDataLink;
  link->setName(L"Parts");
  link->setConnectionString(L"C:\\a\\b.xlsx!Sheet1");
  OdTimeStamp stamp;
  stamp.setDate(2, 29, 2024);
  ASSERT_EQ(oddbSetDataLinkUpdateLocalTime(link, stamp), eOk);
  ASSERT_EQ(oddbSetDatalinkUpdateStatus(link, 653), eOk);
  // The id given by the dictionary is what the table's bindings store, so the link must be added
  // before any range is bound.
  OdDbObjectId linkId = links->setAt(L"Parts", link);
  links->close();
  // Cloned while the link is still open; the copy must carry its path, time and status.
  std::unique_ptr<OdDbObject> linkCopy(link->clone());
  link->close();
  auto* copiedLink = static_cast<OdDbDataLink*>(linkCopy.get());
  EXPECT_EQ(copiedLink->connectionString(), OdString(L"C:\\a\\b.xlsx!Sheet1"));
  EXPECT_TRUE(copiedLink->updateTime() == stamp);
  EXPECT_EQ(copiedLink->updateStatus(), 653);

  auto* table = new OdDbTable;
  table->setSize(6, 4);
  OdDbBlockTableRecord* space = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(space, db.getModelSpaceId(), OdDb::kForWrite), eOk);
  space->appendOdDbEntity(table);
  space->close();
  // Covers rows 1 to 2 and columns 0 to 1, which makes (2, 1) its last cell and (3, 1) the first
  // one below it.
  table->setDataLink(OdCellRange(1, 0, 2, 1), linkId, true);
  table->setDataLink(OdCellRange(4, 2, 5, 3), linkId, false);
  EXPECT_TRUE(table->isLinked(2, 1));
  EXPECT_FALSE(table->isLinked(3, 1));
  EXPECT_EQ(table->getDataLink(5, 3), linkId);
  EXPECT_TRUE(table->getDataLink(0, 0).isNull());
  // A cell without a binding answers with a default range, not with an error.
  EXPECT_EQ(table->getDataLinkRange(0, 0), OdCellRange());
  // A binding over another replaces it.
  table->setDataLink(OdCellRange(0, 1, 1, 1), linkId, false);
  // The two ranges share only cell (1, 1), yet the older binding goes as a whole, which unlinks
  // (2, 0) too.
  EXPECT_FALSE(table->isLinked(2, 0));
  EXPECT_EQ(table->getDataLinkRange(0, 1), OdCellRange(0, 1, 1, 1));
  // Rows and columns inserted inside a range widen it; those removed narrow
  // it, and a range that loses all its cells is unbound.
  table->insertRows(1, 10, 1);
  table->insertColumns(0, 10, 1);
  // The new row falls between rows 0 and 1 and widens them to 0 to 2; the new column lies before
  // column 1 and only shifts it to 2.
  EXPECT_EQ(table->getDataLinkRange(0, 2), OdCellRange(0, 2, 2, 2));
  // Both insertions lie before the other range, so it moves from (4, 2)-(5, 3) to (5, 3)-(6, 4)
  // without growing.
  EXPECT_EQ(table->getDataLinkRange(6, 4), OdCellRange(5, 3, 6, 4));
  // Column 2 is all the first range has, so its binding goes, and the second range moves left to
  // columns 2 to 3.
  table->deleteColumns(2, 1);
  EXPECT_FALSE(table->isLinked(0, 2));
  // Removes the upper of the two rows 5 and 6; the lower one moves up into row 5.
  table->deleteRows(5, 1);
  EXPECT_EQ(table->getDataLinkRange(5, 3), OdCellRange(5, 2, 5, 3));

  std::unique_ptr<OdDbObject> copy(table->clone());
  auto* copied = static_cast<OdDbTable*>(copy.get());
  EXPECT_EQ(copied->getDataLink(5, 2), linkId);
  EXPECT_EQ(copied->getDataLinkRange(5, 3), OdCellRange(5, 2, 5, 3));
  // Naming any cell of a range unbinds the whole range, which is why (5, 2) is checked after
  // removing at (5, 3).
  copied->removeDataLink(5, 3);
  EXPECT_FALSE(copied->isLinked(5, 2));
  // Without a cell the call applies to the whole table.
  table->removeDataLink();
  EXPECT_FALSE(table->isLinked(5, 2));
  table->close();
}

TEST(Table, NewDrawingsHaveTheStandardStyleWithItsThreeCellStyles) {
  OdDbDatabase db;
  OdDbTableStyle* style = nullptr;
  ASSERT_EQ(oddbOpenObjectAs(style, db.tablestyle(), OdDb::kForRead), eOk);
  EXPECT_EQ(style->getName(), OdString(L"Standard"));
  OdStringArray names;
  style->getCellStyles(names);
  EXPECT_EQ(names.size(), 3u);
  EXPECT_EQ(style->cellClass(L"_HEADER"), OdDb::kCellClassLabel);
  // This flag is what makes a title row span the table unless merging is turned off for the row,
  // as smallTable does.
  EXPECT_TRUE(style->isMergeAllEnabled(L"_TITLE"));
  EXPECT_DOUBLE_EQ(style->margin(OdDb::kCellMarginTop, L"_DATA"), 1.5);
  // The style refers to the drawing's own current text style, so the ids must be equal.
  EXPECT_EQ(style->textStyle(L"_DATA"), db.textstyle());
  style->close();
}

}  // namespace
