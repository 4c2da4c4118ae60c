/*
 * Keeps the current table cell selection, made of a table id, a cell range and a toolbar flag, and
 * logs the calls that change it as text. The range is set directly or worked out from points, for
 * which cellAt maps a point to a row and column. checkSelection tests two points against the
 * stored range without changing or logging anything.
 */
#include "host/TableCellSelection.h"

#include <algorithm>

#include "oda/DbTable.h"

namespace {

std::wstring rangeText(const OdCellRange& range) {
  return std::to_wstring(range.topRow) + L"," + std::to_wstring(range.leftColumn) + L"," +
         std::to_wstring(range.bottomRow) + L"," + std::to_wstring(range.rightColumn);
}

// The cell whose outer extents hold the point, in the table's plane.
bool cellAt(const OdDbTable& table, const OdGePoint3d& point, int& row, int& column) {
  OdGeVector3d x = table.direction(), y = table.normal().normal().crossProduct(x);
  for (int r = 0; r < table.numRows(); ++r)
    for (int c = 0; c < table.numColumns(); ++c) {
      OdGePoint3dArray corners;
      table.getCellExtents(r, c, true, corners);
      // u runs along x from corner 0 and v along y from corner 2, so in a cell 10 high a point 3
      // below the top has v = 7. An offset along the normal has no effect.
      double u = (point - corners[0]).dotProduct(x), v = (point - corners[2]).dotProduct(y);
      double width = (corners[1] - corners[0]).dotProduct(x), height = (corners[0] - corners[2]).dotProduct(y);
      // The slack lets a point on a shared border match both cells; the scan goes up by row, then
      // column, so the lower index wins.
      if (u >= -1e-9 && u <= width + 1e-9 && v >= -1e-9 && v <= height + 1e-9) {
        row = r;
        column = c;
        return true;
      }
    }
  return false;
}

}  // namespace

void CTvTableCellSelection::note(const std::wstring& call) {
  m_calls.push_back(call);
}

void CTvTableCellSelection::selectCellRange(const OdDbObjectId& table, const OdCellRange& range, bool showToolbar) {
  note(L"selectCellRange " + rangeText(range) + (showToolbar ? L" toolbar" : L""));
  m_table = table;
  m_range = range;
  m_toolbar = showToolbar;
}

// Returns 0 on success, or 1 when the table does not open or no point hits a cell. A failure
// leaves the earlier selection in place, although the call is logged.
int CTvTableCellSelection::selectCellsAtPoints(const OdDbObjectId& tableId, const std::vector<OdGePoint3d>& points,
                                               bool showToolbar) {
  note(L"selectCellsAtPoints " + std::to_wstring(points.size()) + (showToolbar ? L" toolbar" : L""));
  OdDbTable* table = nullptr;
  if (oddbOpenObjectAs(table, tableId, OdDb::kForRead) != eOk)
    return 1;
  OdCellRange range;
  bool found = false;
  for (const OdGePoint3d& point : points) {
    int row = -1, column = -1;
    if (!cellAt(*table, point, row, column))
      continue;
    OdCellRange cell = table->getMergeRange(row, column);
    // The first hit seeds the range, so the default OdCellRange does not enter the min and max.
    // Unmerged hits at (1,1) and (3,2) give rows 1 to 3 and columns 1 to 2.
    if (!found)
      range = cell;
    range.topRow = std::min(range.topRow, cell.topRow);
    range.leftColumn = std::min(range.leftColumn, cell.leftColumn);
    range.bottomRow = std::max(range.bottomRow, cell.bottomRow);
    range.rightColumn = std::max(range.rightColumn, cell.rightColumn);
    found = true;
  }
  table->close();
  if (!found)
    return 1;
  m_table = tableId;
  m_range = range;
  m_toolbar = showToolbar;
  return 0;
}

void CTvTableCellSelection::clearSelection() {
  note(L"clearSelection");
  m_table = OdDbObjectId();
  m_range = OdCellRange();
  m_toolbar = false;
}

bool CTvTableCellSelection::checkSelection(const OdGePoint3d& first, const OdGePoint3d& second) const {
  OdDbTable* table = nullptr;
  if (oddbOpenObjectAs(table, m_table, OdDb::kForRead) != eOk)
    return false;
  bool inside = true;
  for (const OdGePoint3d& point : {first, second}) {
    int row = -1, column = -1;
    inside = inside && cellAt(*table, point, row, column) && row >= m_range.topRow && row <= m_range.bottomRow &&
             column >= m_range.leftColumn && column <= m_range.rightColumn;
  }
  table->close();
  return inside;
}

void CTvTableCellSelection::setCellRange(const OdCellRange& range, bool flag) {
  note(L"setCellRange " + rangeText(range) + (flag ? L" flag" : L""));
  m_range = range;
}

void CTvTableCellSelection::setTable(const OdDbObjectId& table) {
  note(L"setTable");
  // The range stays as it was, so it now applies to the new table.
  m_table = table;
}

void CTvTableCellSelection::endCellEditing() {
  note(L"endCellEditing");
}

void CTvTableCellSelection::setBreakPart(int part) {
  note(L"setBreakPart " + std::to_wstring(part));
  m_breakPart = part;
}
