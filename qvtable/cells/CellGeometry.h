// Where table cells lie (broken tables included), which cell lies under a
// point of the screen, which tables lie under a picked point, and picking
// cells and cell ranges on the command line. Everything is read from the
// table at the moment of the call. Tables are passed open for read.
#pragma once
#include <vector>

#include "oda/DbTable.h"

namespace TableCellUtil {

// The point (of a cell of the row) moved into the given break part: rows of
// the part stay; repeated label rows go where the part draws them.
OdGePoint3d getCellCorner(const OdDbTable* table, int row, int column, int part, const OdGePoint3d& point);
// The cell's centre in the part; false when its extents cannot be read.
bool isPointInCell(int row, int column, int part, const OdDbTable* table, OdGePoint3d& centre);
// The four corners of a cell of its own row height and column width, from
// its reference corner (top left when the table flows down, bottom left
// when it flows up); empty for a null table or a negative cell.
std::vector<OdGePoint3d> makeCellQuad(const OdDbTable* table, const OdGePoint3d& corner, int row, int column);
std::vector<OdGePoint3d> getCellQuad(const OdDbTable* table, int row, int column);
// The cell (of any part, repeated labels included) whose quad holds the
// screen point; outputs -1 and false when none does.
bool getCellAtPoint(const OdDbTable* table, const OdGePoint3d& screenPoint, int& row, int& column, int& part);
// The merged range of the cell under the first world point, and its part.
bool hitTestCell(const OdDbTable* table, const std::vector<OdGePoint3d>& points, OdCellRange& range, int& part);
// The break part whose rectangle holds the world point.
bool getBreakPartAtPoint(const OdDbTable* table, const OdGePoint3d& point, int& part);
// Keeps the ids of tables with a part under the world point; true when any.
bool pickTableAtPoint(const OdGePoint3d& point, OdDbObjectIdArray& ids);
// The smallest range over both (a range without bottom or right is its
// top left cell).
OdCellRange unionCellRanges(const OdCellRange& first, const OdCellRange& second);
// Asks for one cell, or two corners of a range in one table; false when
// the user cancels. Misses are told and asked again.
bool pickCell(OdDbObjectId& tableId, OdCellRange& range);
bool pickCellRange(OdDbObjectId& tableId, OdCellRange& range);
// The first content of cell (0, 0) that is not a block; 0 without a table.
int getTitleContentIndex(const OdDbObjectId& tableId);
// The first content of the cell that is not a block; the number of
// contents when there is none.
int getFirstNonBlockContent(const OdDbTable* table, int row, int column);

// A world point in the current view's pixels (z 0).
OdGePoint3d worldToScreen(const OdGePoint3d& point);
// Whether the point lies in the polygon (screen points, z ignored) once its
// corners are put in counter-clockwise order; edges count as inside.
bool isPointInConvexPolygon(std::vector<OdGePoint3d> polygon, const OdGePoint3d& point);

}  // namespace TableCellUtil
