/*
 * Drags a new table into the drawing and appends it to the database once its place is known. For
 * each drag a sampler reads the cursor point, update moves or stretches the table by it, and
 * entity picks what is shown: the table itself, or a sketch or grid standing for it.
 * dragTableWindow runs two drags on one jig, and phase tells sampler, update, entity and
 * layoutTable which corner is being asked for. The jigs do not own their table: after a successful
 * drag it goes to postToDb and the jig's pointer is cleared.
 */
#include "tablecmds/TableJigs.h"

#include <cmath>

#include "core/ResText.h"
#include "host/ResBuf.h"
#include "host/Ucs.h"
#include "oda/GeTol.h"
#include "oda/GiWorldDraw.h"
#include "sharedkit/tvutads.h"
#include "util/DrawingTools.h"

namespace {

// A point given in the UCS's XY plane, in world coordinates.
OdGePoint3d ucsPoint(double x, double y, double z) {
  qv_point ucs = {x, y, z}, world;
  qvdbUcs2Wcs(ucs, world, false);
  return OdGePoint3d(world[0], world[1], world[2]);
}

OdGePoint3d toUcs(const OdGePoint3d& point) {
  qv_point world = {point.x, point.y, point.z}, ucs;
  qvdbWcs2Ucs(world, ucs, false);
  return OdGePoint3d(ucs[0], ucs[1], ucs[2]);
}

void drawPolyline(OdGiWorldDraw* draw, std::initializer_list<OdGePoint3d> points) {
  std::vector<OdGePoint3d> line(points);
  draw->geometry().polyline(static_cast<int>(line.size()), line.data());
}

}  // namespace

bool CTableShadow::subWorldDraw(OdGiWorldDraw* draw) const {
  if (!draw || !styleNames)
    return true;
  // The corner is turned into UCS coordinates and p brings each vertex back to world, so the
  // sketch lies along the UCS axes even when the UCS is rotated.
  OdGePoint3d at = toUcs(firstCorner);
  double x0 = at.x, y0 = at.y, z = at.z, w = columnWidth;
  double t = TableCellUtil::estimateTextSize(*styleNames, L"_TITLE", rowHeightLines);
  double h = TableCellUtil::estimateTextSize(*styleNames, L"_HEADER", rowHeightLines);
  double d = TableCellUtil::estimateTextSize(*styleNames, L"_DATA", rowHeightLines);
  // Heights are added up from the first corner and s gives the direction. With w 2, t 3, h 2, d 2
  // and a top-to-bottom table, the title spans x 0 to 6 and y 0 to -3, the headers end at y -5 and
  // the data cell at -7.
  double s = topToBottom ? -1 : 1;
  auto p = [&](double x, double y) { return ucsPoint(x, y, z); };
  drawPolyline(draw, {p(x0, y0), p(x0 + 3 * w, y0), p(x0 + 3 * w, y0 + s * t), p(x0, y0 + s * t), p(x0, y0)});
  // The stepped outline of the header and data cells is one line; the next polyline adds the edge
  // between the headers and the line under the first one. Their edge towards the title comes from
  // the title box.
  drawPolyline(draw, {p(x0 + 2 * w, y0 + s * t), p(x0 + 2 * w, y0 + s * (t + h)), p(x0 + w, y0 + s * (t + h)),
                      p(x0 + w, y0 + s * (t + h + d)), p(x0, y0 + s * (t + h + d)), p(x0, y0 + s * t)});
  drawPolyline(draw, {p(x0 + w, y0 + s * t), p(x0 + w, y0 + s * (t + h)), p(x0, y0 + s * (t + h))});
  return true;
}

bool CTableAssist::subWorldDraw(OdGiWorldDraw* draw) const {
  // Row 2 stands for all further rows, so it must exist, and its height and the width of column 0
  // are divisors below.
  if (!draw || !table || table->numRows() < 3 || table->numColumns() < 1 || std::fabs(table->rowHeight(2)) < 1e-10 ||
      std::fabs(table->columnWidth(0)) < 1e-10)
    return false;
  double dx = std::fabs(secondCorner.x - firstCorner.x), dy = std::fabs(secondCorner.y - firstCorner.y);
  OdGeVector3d d = table->direction(), n = table->normal();
  // For a normal along Z and a direction along X the cross product is Y, so its negative runs down
  // the table; a bottom-to-top table grows the other way.
  OdGeVector3d down = -(n.crossProduct(d)).normal();
  if (table->flowDirection() == OdDb::kBtoT)
    down = -down;
  double height = std::trunc(table->height()), m = table->rowHeight(2);
  int rows = table->numRows();
  // Whole rows that fit below the present ones: a height of 9.6 counts as 9, so dy 20 and m 2 give
  // 5 more rows and a height of 19. A count of 1e6 or more is ignored, which keeps the cast in
  // range and the row loop short.
  double extra = std::trunc((dy - height) / m);
  if (extra > 0 && extra < 1e6) {
    height += extra * m;
    rows += static_cast<int>(extra);
  }
  double w = table->columnWidth(0);
  int columns = std::max(table->numColumns(), static_cast<int>(std::min(std::trunc(dx / w), 1e6)));
  OdGePoint3d p = table->position(), r = p + d * (columns * w);
  drawPolyline(draw, {p, p + down * height, r + down * height, r, p});
  double offset = 0;
  // The last line lies under row rows - 2, because the outline already closes the table: 5 rows
  // give four lines, under rows 0 to 3.
  for (int i = 0; i <= rows - 2; ++i) {
    offset += table->rowHeight(std::min(i, 2));
    drawPolyline(draw, {p + down * offset, r + down * offset});
  }
  const double row0 = table->rowHeight(0), row1 = table->rowHeight(1);
  for (int k = 1; k < columns; ++k) {
    OdGePoint3d x = p + d * (k * w);
    // A title row gets no column lines. The first three rows are tested one by one, and the style
    // of row 2 decides for everything below it.
    if (table->cellStyle(0, -1).iCompare(L"_TITLE") != 0)
      drawPolyline(draw, {x, x + down * row0});
    if (table->cellStyle(1, -1).iCompare(L"_TITLE") != 0)
      drawPolyline(draw, {x + down * row0, x + down * (row0 + row1)});
    if (table->cellStyle(2, -1).iCompare(L"_TITLE") != 0)
      drawPolyline(draw, {x + down * (row0 + row1), x + down * height});
  }
  return true;
}

OdDbEntity* CJigImp::entity() const {
  if (!table || TableCmdUtil::isOnLayerOff(table))
    return nullptr;
  return table;
}

CsubTableJig::CsubTableJig() {
  size.dataRows = 3;
}

// layoutTable chooses by placement and size, so both are set first. phase is still 0 here, so for
// a window it works out minimumHeight at most; the sizing waits for the second corner.
CsubTableJig::CsubTableJig(OdDbTable* placed, int32_t how, const STableSizeData& sizeData) {
  table = placed;
  placement = how;
  size = sizeData;
  layoutTable();
}

QvEdJig::DragStatus CsubTableJig::sampler() {
  // Indexed by the low two bits of autoFlags, so a size that the window decides is not offered: 1
  // leaves out Height, 2 leaves out Width, and the null at 3 becomes an empty list.
  static const wchar_t* const kKeywords[] = {L"Style Width Height _Style Width Height", L"Style Width _Style Width",
                                             L"Style Height _Style Height", nullptr};
  const wchar_t* keywords = noKeywords ? nullptr : kKeywords[size.autoFlags & 3];
  setKeywordList(keywords ? keywords : L"");
  setUserInputControls(acceptNullResponse ? 226 : 224);
  OdGePoint3d point;
  DragStatus status = acquirePoint(point);
  if (status != kNormal)
    return status;
  // One sampler serves three prompts, and placement and phase choose the point it fills. An
  // unmoved cursor reports no change, so the table is not laid out again for nothing.
  OdGePoint3d& stored = placement == 0 ? insertionPoint : phase == 0 ? firstCorner : secondCorner;
  if (point.isEqualTo(stored))
    return kNoChange;
  stored = point;
  return kNormal;
}

bool CsubTableJig::update() {
  if (!table)
    return false;
  placeInUcs(table);
  if (placement == 0) {
    table->setPosition(insertionPoint);
    return true;
  }
  // The table follows the first corner although entity shows the shadow, so it is in place when
  // the second drag starts. Its width here becomes the lower limit for case 2.
  if (phase == 0) {
    shadow.styleNames = &styleNames;
    shadow.firstCorner = firstCorner;
    shadow.columnWidth = size.columnWidth;
    shadow.rowHeightLines = size.rowHeightLines;
    shadow.topToBottom = table->flowDirection() == OdDb::kTtoB;
    table->setPosition(firstCorner);
    table->recomputeTableBlock(true);
    widthAtFirstCorner = table->width();
    return true;
  }
  assist.table = table;
  assist.firstCorner = firstCorner;
  assist.secondCorner = secondCorner;
  double dx = std::fabs(secondCorner.x - firstCorner.x), dy = std::fabs(secondCorner.y - firstCorner.y);
  try {
    // Only a side whose count is fixed is stretched: both for 0, the height for 1, the width for
    // 2. The rest is left to fillTableWindow. With a minimumHeight of 9, a dy of 7 leaves the
    // height alone and 12 sets it.
    switch (size.autoFlags & 3) {
      case 0:
        if (dy > minimumHeight)
          table->setHeight(dy);
        table->setWidth(dx);
        break;
      case 1:
        if (dy > minimumHeight)
          table->setHeight(dy);
        break;
      case 2:
        if (dx > widthAtFirstCorner)
          table->setWidth(dx);
        break;
      default:
        break;
    }
  } catch (const OdError&) {
    // A window of no height or width keeps the table as it was.
  }
  return true;
}

OdDbEntity* CsubTableJig::entity() const {
  if (!table || TableCmdUtil::isOnLayerOff(table))
    return nullptr;
  if (placement == 0)
    return table;
  // The sketch and the grid are members of the jig, so these pointers last only as long as it
  // does. The grid is shown when a count follows the window, since the rows and columns to come
  // are not in the table yet.
  if (phase == 0)
    return const_cast<CTableShadow*>(&shadow);
  return size.autoFlags != 0 ? static_cast<OdDbEntity*>(const_cast<CTableAssist*>(&assist)) : table;
}

void CsubTableJig::layoutTable() {
  if (!table)
    return;
  // dataRows leaves out the first two rows, so 3 data rows make a table of 5.
  int rows = size.dataRows + 2;
  if (placement == 0) {
    table->setSize(rows, size.columns);
    applyRowStyles();
    table->setColumnWidth(size.columnWidth);
    applyEstimatedRowHeights(table, styleNames, size.rowHeightLines);
    return;
  }
  int flags = size.autoFlags & 3;
  if (flags == 0 || flags == 1) {
    minimumHeight = 0;
    applyRowStyles();
    // Sums the estimated heights of all rows the table is to have; a row it does not have yet is
    // estimated with an empty style name.
    for (int r = 0; r < rows; ++r) {
      OdString style = r < table->numRows() ? table->cellStyle(r, -1) : OdString();
      minimumHeight += TableCellUtil::estimateTextSize(styleNames, style, size.rowHeightLines);
    }
  }
  if (phase != 1)
    return;
  // A count that follows the window starts small, with one column or three rows, and
  // fillTableWindow adds the others. The size comes before the styles and heights, which are
  // applied to the rows that then exist.
  switch (flags) {
    case 0: table->setSize(rows, size.columns); break;
    case 1: table->setSize(rows, 1); break;
    case 2: table->setSize(3, size.columns); break;
    default: table->setSize(3, 1); break;
  }
  if (flags == 1 || flags == 3)
    table->setColumnWidth(size.columnWidth);
  applyRowStyles();
  applyEstimatedRowHeights(table, styleNames, size.rowHeightLines);
}

void CsubTableJig::applyRowStyles() {
  if (placement == 1 && phase != 1)
    return;
  applyNewTableRowStyles(table, table->numRows());
}

void CTableJig::applyRowStyles() {
  applyNewTableRowStyles(table, size.dataRows + 2, firstRowStyle, secondRowStyle, otherRowStyle);
}

QvEdJig::DragStatus CsubTableJigInsertTemplate::sampler() {
  setKeywordList(L"Style Rows Columns Options _Style Rows Columns Options");
  setUserInputControls(224);
  OdGePoint3d point;
  DragStatus status = acquirePoint(point);
  if (status != kNormal)
    return status;
  if (point.isEqualTo(insertionPoint))
    return kNoChange;
  insertionPoint = point;
  return kNormal;
}

bool CsubTableJigInsertTemplate::update() {
  if (!table)
    return false;
  placeInUcs(table);
  table->setPosition(insertionPoint);
  try {
    // update runs again as the cursor moves, so each bit is cleared once its insert is done;
    // otherwise rows and columns would pile up during the drag. The default height is read from
    // the last row, n - 1, before new rows follow it at n.
    if (pendingInserts & 1) {
      int n = table->numRows();
      double height = newRowHeight != 0 ? newRowHeight : table->rowHeight(n - 1);
      if (extraRows > 0)
        table->insertRows(n, height, extraRows);
      pendingInserts &= ~1;
    }
    if (pendingInserts & 2) {
      int n = table->numColumns();
      double width = newColumnWidth != 0 ? newColumnWidth : table->columnWidth(n - 1);
      if (extraColumns > 0)
        table->insertColumns(n, width, extraColumns);
      pendingInserts &= ~2;
    }
  } catch (const OdError&) {
    // More rows or columns than a table holds: the table keeps its size.
    pendingInserts = 0;
  }
  return true;
}

void dragInsertTable(CJigImp& jig, OdDbObjectId& id) {
  id = OdDbObjectId();
  jig.setDispPrompt(tableText(10113, L"\n指定插入点: "));
  // Any status but kNormal leaves the id null and the table in the jig, so the caller still has to
  // deal with it.
  if (jig.drag() != QvEdJig::kNormal)
    return;
  OdDbEntity* table = jig.table;
  id = tvutads::postToDb(table, nullptr, nullptr, true);
  jig.table = nullptr;
}

QvEdJig::DragStatus CsubTableJigInsertExcelDataLink::sampler() {
  setUserInputControls(224);
  OdGePoint3d point;
  DragStatus status = acquirePoint(point);
  if (status == kNormal)
    insertionPoint = point;
  return status;
}

bool CsubTableJigInsertExcelDataLink::update() {
  if (!table)
    return false;
  table->setPosition(insertionPoint);
  return true;
}

void dragDataLinkTable(CsubTableJigInsertExcelDataLink& jig, OdDbObjectId& id) {
  id = OdDbObjectId();
  if (!jig.table)
    return;
  jig.setDispPrompt(tableText(10113, L"\n指定插入点: "));
  // A status that is neither a point nor a cancel starts the drag again with the same table.
  for (;;) {
    QvEdJig::DragStatus status = jig.drag();
    if (status == QvEdJig::kNormal)
      break;
    if (status == QvEdJig::kCancel) {
      delete jig.table;
      jig.table = nullptr;
      return;
    }
  }
  OdDbEntity* table = jig.table;
  id = tvutads::postToDb(table, nullptr, nullptr, true);
  jig.table = nullptr;
}

bool fillTableWindow(OdDbTable* table, double dx, double dy) {
  int rows = table->numRows(), columns = table->numColumns();
  double height = std::trunc(table->height());
  double m = table->rowHeight(rows - 1);
  double t = table->columnWidth(columns - 1);
  if (std::fabs(m) < 1e-10 || std::fabs(t) < 1e-10)
    return false;
  // With 3 rows, 1 column, a height of 9.6, m 2 and t 2.5, a window of 11 by 20 gives trunc(11 /
  // 2) = 5 more rows and trunc(4.4) - 1 = 3 more columns, so 8 * 4 = 32 cells. Negative counts add
  // nothing. The sum stays in double so that a huge window cannot overflow an int before the limit
  // is tested.
  double moreRows = std::trunc((dy - height) / m);
  double moreColumns = std::trunc(dx / t) - columns;
  // A far corner may ask for any number of rows and columns: only as many
  // as a table holds are added, else nothing.
  double cells = (rows + std::max(moreRows, 0.0)) * (columns + std::max(moreColumns, 0.0));
  if (!std::isfinite(cells) || cells > OdDbTable::kMaxCells)
    return false;
  try {
    if (moreRows > 0)
      table->insertRows(rows - 1, m, static_cast<int>(moreRows));
    if (moreColumns > 0)
      table->insertColumns(columns - 1, t, static_cast<int>(moreColumns));
  } catch (const OdError&) {
    return false;
  }
  return true;
}

int dragTableWindow(CsubTableJig& jig, OdDbObjectId& id) {
  id = OdDbObjectId();
  jig.setDispPrompt(tableText(10114, L"\n指定第一个角点: "));
  QvEdJig::DragStatus status = jig.drag();
  if (status != QvEdJig::kNormal)
    return RTCAN;
  // phase must change before layoutTable, which sizes a window's table only in phase 1, and before
  // the second drag, which would otherwise overwrite firstCorner.
  jig.phase = 1;
  jig.layoutTable();
  jig.setDispPrompt(tableText(10115, L"\n指定第二角点: "));
  jig.table->recomputeTableBlock(true);
  status = jig.drag();
  if (status != QvEdJig::kNormal)
    return RTCAN;
  // With autoFlags 0 the counts are already final and update has stretched the table. A refusal
  // returns before postToDb and leaves the table in the jig.
  if (jig.size.autoFlags != 0) {
    double dx = std::fabs(jig.secondCorner.x - jig.firstCorner.x), dy = std::fabs(jig.secondCorner.y - jig.firstCorner.y);
    if (!fillTableWindow(jig.table, dx, dy))
      return RTERROR;
  }
  OdDbEntity* table = jig.table;
  id = tvutads::postToDb(table, nullptr, nullptr, true);
  jig.table = nullptr;
  return id.isNull() ? RTERROR : RTNORM;
}
