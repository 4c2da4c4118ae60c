// Where cells lie and which cell a screen point finds: both flows, a turned
// table, merged blocks, broken tables with repeated labels, picking on the
// command line, and points that the view does not show.
#include "TableFixture.h"
#include "cells/CellGeometry.h"
#include "host/DocManager.h"
#include "host/DrawingView.h"

namespace {

using namespace TableCellUtil;

class CellGeometry : public TableFixture {
protected:
  // Which cell (and part) each cell's own centre finds on the screen.
  void expectEveryCellFindsItself(const OdDbObjectId& id) {
    OpenedTable table(id, OdDb::kForRead);
    std::vector<std::vector<int>> parts;
    std::vector<int> top, bottom;
    oddbGetTableBreakInfo(table.get(), parts, top, bottom);
    for (size_t p = 0; p < parts.size(); ++p)
      for (int r : parts[p])
        for (int c = 0; c < table->numColumns(); ++c) {
          OdGePoint3d centre;
          ASSERT_TRUE(isPointInCell(r, c, static_cast<int>(p), table.get(), centre));
          int row = -1, column = -1, part = -1;
          ASSERT_TRUE(getCellAtPoint(table.get(), worldToScreen(centre), row, column, part)) << r << "," << c;
          // The first cell of a merged block lies over the whole block.
          EXPECT_EQ(table->getMergeRange(row, column), table->getMergeRange(r, c)) << r << "," << c;
          EXPECT_EQ(part, static_cast<int>(p));
        }
  }
  static OdCellRange picked(const OdDbTable* table, const OdGePoint3d& world) {
    OdCellRange range;
    int part = -1;
    EXPECT_TRUE(hitTestCell(table, {world}, range, part));
    return range;
  }
};

TEST_F(CellGeometry, CellsAreFoundWhereTheyAreDrawnInEitherFlowAndTurned) {
  OdDbObjectId down = addTable(4, 3, OdGePoint3d(10, 300, 0));
  {
    OpenedTable table(down, OdDb::kForRead);
    std::vector<OdGePoint3d> quad = getCellQuad(table.get(), 1, 2);
    ASSERT_EQ(quad.size(), 4u);
    EXPECT_TRUE(quad[0].isEqualTo(OdGePoint3d(90, 280, 0)));
    EXPECT_TRUE(quad[1].isEqualTo(OdGePoint3d(90, 290, 0)));
    EXPECT_TRUE(quad[2].isEqualTo(OdGePoint3d(130, 290, 0)));
    EXPECT_TRUE(quad[3].isEqualTo(OdGePoint3d(130, 280, 0)));
    EXPECT_EQ(picked(table.get(), OdGePoint3d(100, 285, 0)), OdCellRange(1, 2, 1, 2));
  }
  expectEveryCellFindsItself(down);

  OdDbObjectId up = addTable(4, 3, OdGePoint3d(10, 100, 0));
  OpenedTable(up, OdDb::kForWrite)->setFlowDirection(OdDb::kBtoT);
  {
    OpenedTable table(up, OdDb::kForRead);
    std::vector<OdGePoint3d> quad = getCellQuad(table.get(), 1, 2);
    ASSERT_EQ(quad.size(), 4u);
    EXPECT_TRUE(quad[0].isEqualTo(OdGePoint3d(90, 110, 0)));
    EXPECT_TRUE(quad[2].isEqualTo(OdGePoint3d(130, 120, 0)));
    EXPECT_EQ(picked(table.get(), OdGePoint3d(100, 115, 0)), OdCellRange(1, 2, 1, 2));
  }
  expectEveryCellFindsItself(up);

  OdDbObjectId turned = addTable(3, 2, OdGePoint3d(-200, 0, 0));
  OpenedTable(turned, OdDb::kForWrite)->setDirection(OdGeVector3d(0, 1, 0));
  expectEveryCellFindsItself(turned);
  {
    // Turned a quarter left, rows run along +X from the position.
    OpenedTable table(turned, OdDb::kForRead);
    EXPECT_EQ(picked(table.get(), OdGePoint3d(-185, 50, 0)), OdCellRange(1, 1, 1, 1));
  }
}

TEST_F(CellGeometry, AMergedBlockAnswersForEachOfItsCells) {
  OdDbObjectId id = addTable(4, 3);
  OpenedTable(id, OdDb::kForWrite)->mergeCells(OdCellRange(1, 0, 2, 1));
  OpenedTable table(id, OdDb::kForRead);
  for (const OdGePoint3d& point : {OdGePoint3d(5, -15, 0), OdGePoint3d(75, -25, 0), OdGePoint3d(45, -12, 0)})
    EXPECT_EQ(picked(table.get(), point), OdCellRange(1, 0, 2, 1));
  EXPECT_EQ(picked(table.get(), OdGePoint3d(85, -25, 0)), OdCellRange(2, 2, 2, 2));
  int row = 0, column = 0, part = 0;
  EXPECT_FALSE(getCellAtPoint(table.get(), worldToScreen(OdGePoint3d(125, -5, 0)), row, column, part));
  EXPECT_EQ(row, -1);
}

TEST_F(CellGeometry, BrokenTablesRepeatTheirLabelsInEveryPart) {
  // Title and header, eight data rows; parts at most 40 high side by side,
  // 120 wide plus 20 between.
  OdDbObjectId id = addTable(10, 3);
  {
    OpenedTable table(id, OdDb::kForWrite);
    table->setCellStyle(0, -1, L"_TITLE");
    table->setCellStyle(1, -1, L"_HEADER");
    table->enableBreak(true);
    table->setBreakHeight(40);
    table->setBreakSpacing(20);
    table->setBreakOptions(OdDb::kTableBreakRepeatTopLabels);
  }
  expectEveryCellFindsItself(id);
  OpenedTable table(id, OdDb::kForRead);
  std::vector<std::vector<int>> parts;
  std::vector<int> top, bottom;
  oddbGetTableBreakInfo(table.get(), parts, top, bottom);
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[1], (std::vector<int>{4, 5}));
  EXPECT_EQ(top, (std::vector<int>{0, 1}));

  // The second part's repeated header: 140 across, second row down.
  int row = -1, column = -1, part = -1;
  ASSERT_TRUE(getCellAtPoint(table.get(), worldToScreen(OdGePoint3d(150, -15, 0)), row, column, part));
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(part, 1);
  ASSERT_TRUE(getCellAtPoint(table.get(), worldToScreen(OdGePoint3d(150, -25, 0)), row, column, part));
  EXPECT_EQ(row, 4);
  EXPECT_EQ(part, 1);
  // Moved into part 1, a point of the header keeps its place in the row.
  OdGePoint3d moved = getCellCorner(table.get(), 1, 0, 1, OdGePoint3d(3, -14, 0));
  EXPECT_TRUE(moved.isEqualTo(OdGePoint3d(143, -14, 0))) << moved.x << "," << moved.y;
  EXPECT_TRUE(getCellCorner(table.get(), 4, 0, 1, OdGePoint3d(7, 7, 0)).isEqualTo(OdGePoint3d(7, 7, 0)));

  EXPECT_TRUE(getBreakPartAtPoint(table.get(), OdGePoint3d(150, -35, 0), part));
  EXPECT_EQ(part, 1);
  // Between the parts lies no part.
  EXPECT_FALSE(getBreakPartAtPoint(table.get(), OdGePoint3d(130, -5, 0), part));
}

TEST_F(CellGeometry, PickedRangesAreOrderedWhicheverCornerComesFirst) {
  OdDbObjectId id = addTable(4, 3);
  addTable(2, 2, OdGePoint3d(0, 100, 0));
  OdDbObjectId tableId;
  OdCellRange range;
  // A miss is told and asked again, and so is a second corner in the other
  // table; the far corner comes first.
  for (const wchar_t* line : {L"500,500", L"85,-35", L"5,95", L"5,-15"})
    console().pushInput(line);
  ASSERT_TRUE(pickCellRange(tableId, range));
  EXPECT_EQ(tableId, id);
  EXPECT_EQ(range, OdCellRange(1, 0, 3, 2));
  const std::wstring& told = console().transcript();
  size_t first = told.find(L"point is in wrong table");
  ASSERT_NE(first, std::wstring::npos);
  EXPECT_NE(told.find(L"point is in wrong table", first + 1), std::wstring::npos);

  console().pushInput(L"^C");
  EXPECT_FALSE(pickCell(tableId, range));

  EXPECT_EQ(unionCellRanges(OdCellRange(2, 2, -1, -1), OdCellRange(0, 1, 1, 1)), OdCellRange(0, 1, 2, 2));
  EXPECT_EQ(unionCellRanges(OdCellRange(1, 1, 1, 1), OdCellRange(1, 1, 1, 1)), OdCellRange(1, 1, 1, 1));
}

TEST_F(CellGeometry, CellsFollowTheViewWhenItMoves) {
  OdDbObjectId id = addTable(2, 2);
  OdGePoint3d world(45, -15, 0);
  OdGePoint3d before = worldToScreen(world);
  QvApDocument* document = qvDocManagerPtr()->curDocument();
  ASSERT_NE(document, nullptr);
  document->drawingWindow()->scrollByPixels(30, 20);
  OdGePoint3d after = worldToScreen(world);
  EXPECT_NEAR(after.x - before.x, 30, 1e-9);
  EXPECT_NEAR(after.y - before.y, 20, 1e-9);

  OpenedTable table(id, OdDb::kForRead);
  EXPECT_EQ(picked(table.get(), world), OdCellRange(1, 1, 1, 1));
  // Beyond the window's pixels the cell is still found.
  OdDbObjectId far = addTable(1, 1, OdGePoint3d(5000, 5000, 0));
  EXPECT_EQ(picked(OpenedTable(far, OdDb::kForRead).get(), OdGePoint3d(5010, 4995, 0)), OdCellRange(0, 0, 0, 0));

  // Edges hold; a point just outside does not.
  std::vector<OdGePoint3d> square = {OdGePoint3d(0, 0, 0), OdGePoint3d(10, 10, 0), OdGePoint3d(10, 0, 0),
                                     OdGePoint3d(0, 10, 0)};
  EXPECT_TRUE(isPointInConvexPolygon(square, OdGePoint3d(5, 5, 0)));
  EXPECT_TRUE(isPointInConvexPolygon(square, OdGePoint3d(10, 5, 0)));
  EXPECT_FALSE(isPointInConvexPolygon(square, OdGePoint3d(10.001, 5, 0)));
  EXPECT_FALSE(isPointInConvexPolygon({}, OdGePoint3d()));
}

}  // namespace
