// Cell ranges of a table the caller opened: validity, clamping, break
// parts, growing a table around a linked range, unlocking and unmerging,
// row styles, states, text heights per cell style, alignments, placing a
// new table in the UCS. Each helper checks its table and bounds first and
// does nothing (or answers false) on bad input.
#pragma once
#include <map>

#include "oda/DbTable.h"

class OdDbDatabase;

namespace TableCmdUtil {

// Open for write, or not in any database yet (a table being built is its
// maker's to change).
bool isWritable(const OdDbObject* object);
bool hasNegativeBound(const OdCellRange& range);

// Top not below bottom, left not right of right, all inside the table.
bool isValidCellRange(const OdDbTable* table, const OdCellRange& range);
// Bounds pulled into the table, then widened over the merged blocks the
// range touches.
void clampCellRange(const OdDbTable* table, OdCellRange& range);
// The range, its bottom cut to the break part its top row is in.
void clipRangeToBreak(OdCellRange& out, const OdDbTable* table, const OdCellRange& range);
// Grows the table so that a linked range can take its new size without
// writing over other cells, then clears the new range's overrides,
// background, merges and locks.
void fitTableToRange(OdDbTable* table, const OdCellRange& oldRange, const OdCellRange& newRange);
// Resizes a linked range in place: rows and columns are taken from the
// empty ones after it, or inserted; cells that leave it are emptied, and
// freed rows and columns deleted when empty across the whole table.
void moveLinkedRange(OdDbTable* table, const OdCellRange& oldRange, const OdCellRange& newRange);
// Clears the content locks of the range and unmerges its merged blocks.
void unlockCellRange(OdDbTable* table, const OdCellRange& range);
// Unmerges the block of the range's top left cell; its cells take the text
// height of the block's first cell. Always true.
bool unmergeCellBlock(OdDbTable* table, const OdCellRange& cell);
// Rows below the first two become "_DATA" rows (when rows is set); cells
// follow their row's (else column's) style instead of their own.
void applyDataRowStyles(OdDbTable* table, const OdCellRange& range, bool rows);
// The state of the cell, or of every cell of its merged block.
void setCellStateRange(OdDbObject* table, int row, int column, int state, bool wholeMergedBlock);
// Cell style name to text height: each value or field content of a cell of
// that style (own, else column's, else row's) takes it, unless its height
// is its own.
void applyCellTextHeights(OdDbTable* table, const std::map<OdString, double>& heights);
// The cell style names of the table's style: 0, 16 for a null id, or the
// open's error.
OdResult getCellStyleNames(const OdDbObjectId& tableId, OdStringArray& names);
// The alignment the cell's style (own, else column's, else row's) gives;
// top left without a table.
int getCellAlignment(const OdDbTable* table, int row, int column);
// The drawing's defaults, the UCS's X axis as direction and Z axis as
// normal, the position; 0 for a null entity, else 1.
int placeEntityInUcs(OdDbEntity* table, OdDbDatabase* database, const OdGePoint3d& position);

}  // namespace TableCmdUtil
