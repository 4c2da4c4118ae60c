/*
 * Brings ranges of table cells within the table, makes room for ranges that grow, and unlocks,
 * unmerges and restyles their cells. fitTableToRange and moveLinkedRange make the larger changes
 * and lean on the smaller helpers for splitting merged blocks, lifting locks and finding empty
 * cells. Rows and columns count from 0, and both ends of a range belong to it. A table passed by
 * pointer stays open for the caller, while a table or style opened here is closed again.
 */
#include "util/CellRanges.h"

#include <algorithm>

#include "core/OpenTable.h"
#include "host/Ucs.h"
#include "oda/DbDatabase.h"

namespace TableCmdUtil {

bool isWritable(const OdDbObject* object) {
  // An object with a null id is not in a database yet, so it can be changed without being opened
  // for write.
  return object && (object->isWriteEnabled() || object->objectId().isNull());
}

bool hasNegativeBound(const OdCellRange& range) {
  return range.topRow < 0 || range.leftColumn < 0 || range.bottomRow < 0 || range.rightColumn < 0;
}

namespace {

OdString ownOrFallback(const OdDbTable* table, int row, int column) {
  // Asks the cell, then its column, then its row, where -1 stands for the whole column or row. The
  // result may still be empty.
  OdString style = table->cellStyle(row, column);
  if (style.isEmpty())
    style = table->cellStyle(-1, column);
  if (style.isEmpty())
    style = table->cellStyle(row, -1);
  return style;
}

}  // namespace

bool isValidCellRange(const OdDbTable* table, const OdCellRange& range) {
  return table && range.topRow >= 0 && range.leftColumn >= 0 && range.topRow <= range.bottomRow &&
         range.leftColumn <= range.rightColumn && range.bottomRow < table->numRows() &&
         range.rightColumn < table->numColumns();
}

// In a table of 4 rows and 3 columns, rows 1 to 9 and columns 5 to 7 become rows 1 to 3 and
// columns 0 to 2: a start past the edge goes back to 0, an end to the last index.
void clampCellRange(const OdDbTable* table, OdCellRange& range) {
  if (!table || range.topRow < 0 || range.leftColumn < 0 || range.bottomRow < 0 || range.rightColumn < 0)
    return;
  OdCellRange out = range;
  int rows = table->numRows(), columns = table->numColumns();
  if (out.leftColumn >= columns)
    out.leftColumn = 0;
  if (out.topRow >= rows)
    out.topRow = 0;
  out.rightColumn = std::clamp(out.rightColumn, out.leftColumn, columns - 1);
  out.bottomRow = std::clamp(out.bottomRow, out.topRow, rows - 1);
  // A merged block that the range cuts into is taken in whole. The bounds are read again on each
  // pass, so rows added below are walked too.
  for (int r = out.topRow; r <= out.bottomRow; ++r) {
    for (int c = out.leftColumn; c <= out.rightColumn; ++c) {
      int top = 0, bottom = 0, left = 0, right = 0;
      if (!table->isMergedCell(r, c, &top, &bottom, &left, &right))
        continue;
      out.topRow = std::min(out.topRow, top);
      out.bottomRow = std::max(out.bottomRow, bottom);
      out.leftColumn = std::min(out.leftColumn, left);
      out.rightColumn = std::max(out.rightColumn, right);
      c = right;
    }
  }
  if (out != range)
    range = out;
}

// Ends the range with the part of a broken table in which it starts: if that part ends at row 9,
// rows 4 to 14 become 4 to 9. Otherwise the range is copied unchanged.
void clipRangeToBreak(OdCellRange& out, const OdDbTable* table, const OdCellRange& range) {
  out = range;
  if (!table || !table->isBreakEnabled())
    return;
  std::vector<std::vector<int>> parts;
  std::vector<int> top, bottom;
  oddbGetTableBreakInfo(table, parts, top, bottom);
  for (const std::vector<int>& rows : parts) {
    if (rows.empty() || range.topRow < rows.front() || range.topRow > rows.back())
      continue;
    out.bottomRow = std::min(out.bottomRow, rows.back());
    return;
  }
}

// Makes newRange free to be filled: a cell in use outside oldRange, or a locked one inside it, is
// pushed away by an inserted row or column, and then the cells are reset.
void fitTableToRange(OdDbTable* table, const OdCellRange& oldRange, const OdCellRange& newRange) {
  if (!table || !isWritable(table) || oldRange.topRow < 0 || oldRange.leftColumn < 0 || oldRange.bottomRow < 0 ||
      oldRange.rightColumn < 0 || newRange.topRow < 0 || newRange.leftColumn < 0 || newRange.bottomRow < 0 ||
      newRange.rightColumn < 0)
    return;
  // An obstacle in the first row of newRange moves right, one in a lower row moves down. If
  // newRange starts at row 2, an obstacle at row 4 gets a row inserted at 4, inheriting from row
  // 3.
  auto insertFor = [&](int row, int column) {
    if (newRange.topRow < row)
      table->insertRowsAndInherit(row, row - 1, 1);
    else
      table->insertColumnsAndInherit(column, column - 1, 1);
  };
  auto styleNewRow = [&](int row) {
    applyDataRowStyles(table, OdCellRange(row, 0, row, table->numColumns() - 1), true);
  };
  auto styleNewColumn = [&](int column) {
    applyDataRowStyles(table, OdCellRange(0, column, table->numRows() - 1, column), false);
  };
  for (int r = newRange.topRow; r <= newRange.bottomRow; ++r) {
    for (int c = newRange.leftColumn; c <= newRange.rightColumn; ++c) {
      bool inOld = r >= oldRange.topRow && r <= oldRange.bottomRow && c >= oldRange.leftColumn && c <= oldRange.rightColumn;
      if (!inOld) {
        if (c >= table->numColumns()) {
          table->insertColumnsAndInherit(c, c - 1, 1);
          styleNewColumn(c);
        } else if (r >= table->numRows()) {
          table->insertRowsAndInherit(r, r - 1, 1);
          styleNewRow(r);
        } else {
          int contents = table->numContents(r, c);
          // A linked cell counts as in use even when it shows nothing, and so does a field with an
          // empty text.
          bool blank = !table->isLinked(r, c) &&
                       (contents == 0 || (contents == 1 && table->contentType(r, c, 0) == OdDb::kCellContentTypeValue &&
                                          table->textString(r, c, 0).isEmpty()));
          if (!blank) {
            bool rows = newRange.topRow < r;
            insertFor(r, c);
            if (rows)
              styleNewRow(r);
            else
              styleNewColumn(c);
          }
        }
      } else if (table->cellState(r, c) & OdDb::kCellStateContentLocked) {
        insertFor(r, c);
      }
    }
  }
  OdCmColor none(257);
  for (int r = newRange.topRow; r <= std::min(newRange.bottomRow, table->numRows() - 1); ++r)
    for (int c = newRange.leftColumn; c <= std::min(newRange.rightColumn, table->numColumns() - 1); ++c) {
      table->clearCellOverrides(r, c);
      table->setBackgroundColor(r, c, none);
      unmergeCellBlock(table, OdCellRange(r, c, r, c));
      table->setCellState(r, c, table->cellState(r, c) & ~(1 | 16));
    }
}

namespace {

bool rowEmptyBetween(const OdDbTable* table, int row, int left, int right) {
  // right may lie past the last column when a range is about to grow; columns not there yet count
  // as empty.
  for (int c = left; c <= std::min(right, table->numColumns() - 1); ++c)
    if (!table->isEmpty(row, c))
      return false;
  return true;
}

bool columnEmptyBetween(const OdDbTable* table, int column, int top, int bottom) {
  for (int r = top; r <= std::min(bottom, table->numRows() - 1); ++r)
    if (!table->isEmpty(r, column))
      return false;
  return true;
}

}  // namespace

void moveLinkedRange(OdDbTable* table, const OdCellRange& oldRange, const OdCellRange& newRange) {
  if (!table || newRange == oldRange || hasNegativeBound(oldRange) || hasNegativeBound(newRange) ||
      !isWritable(table) || oldRange.topRow >= table->numRows() || oldRange.leftColumn >= table->numColumns())
    return;
  if (!table->isLinked(oldRange.topRow, oldRange.leftColumn) ||
      table->getDataLink(oldRange.topRow, oldRange.leftColumn).isNull() ||
      table->getDataLinkRange(oldRange.topRow, oldRange.leftColumn) != oldRange)
    return;
  try {
    int dR = (newRange.bottomRow - newRange.topRow) - (oldRange.bottomRow - oldRange.topRow);
    int dC = (newRange.rightColumn - newRange.leftColumn) - (oldRange.rightColumn - oldRange.leftColumn);
    int rowsLeft = dR;
    if (dR > 0) {
      int row = oldRange.bottomRow + 1;
      // Empty rows below are used up before new ones are inserted. Rows 2 to 4 growing to 2 to 7
      // give dR = 3; with row 5 empty and row 6 in use, rowsLeft drops to 2 and two rows go in at
      // row 6.
      while (rowsLeft > 0 && row < table->numRows() &&
             rowEmptyBetween(table, row, oldRange.leftColumn, oldRange.rightColumn + dC)) {
        --rowsLeft;
        ++row;
      }
      if (rowsLeft > 0)
        table->insertRowsAndInherit(row, -1, rowsLeft);
    }
    if (dC > 0) {
      // When the range gets shorter, dR is negative and the check covers the rows that remain: for
      // rows 2 to 6 shrinking to 2 to 4 it ends at row 4.
      int extraRows = dR > 0 ? rowsLeft : dR;
      int column = oldRange.rightColumn + 1, columnsLeft = dC;
      while (columnsLeft > 0 && column < table->numColumns() &&
             columnEmptyBetween(table, column, oldRange.topRow, oldRange.bottomRow + extraRows)) {
        --columnsLeft;
        ++column;
      }
      if (columnsLeft > 0)
        table->insertColumnsAndInherit(column, -1, columnsLeft);
    }
    // unlockCellRange stops at the table's present edge, so it has to follow the insertions.
    unlockCellRange(table, newRange);
    // Old cells below the new range, then those to its right, are emptied first; their content
    // would otherwise stop the deletions further down.
    for (int r = newRange.bottomRow + 1; r <= std::min(oldRange.bottomRow, table->numRows() - 1); ++r)
      for (int c = oldRange.leftColumn; c <= std::min(oldRange.rightColumn, table->numColumns() - 1); ++c)
        table->deleteContent(r, c);
    for (int c = newRange.rightColumn + 1; c <= std::min(oldRange.rightColumn, table->numColumns() - 1); ++c)
      for (int r = oldRange.topRow; r <= std::min(oldRange.bottomRow, table->numRows() - 1); ++r)
        table->deleteContent(r, c);
    if (dC < 0)
      for (int c = std::min(oldRange.rightColumn, table->numColumns() - 1); c > newRange.rightColumn; --c) {
        // Deleting takes the whole column, so it must be empty over the table's full height. Going
        // from right to left keeps the remaining indexes valid, and the first column in use ends
        // it.
        if (!columnEmptyBetween(table, c, 0, table->numRows() - 1))
          break;
        table->deleteColumns(c, 1);
      }
    if (dR < 0)
      for (int r = std::min(oldRange.bottomRow, table->numRows() - 1); r > newRange.bottomRow; --r) {
        if (!rowEmptyBetween(table, r, 0, table->numColumns() - 1))
          break;
        table->deleteRows(r, 1);
      }
  } catch (const OdError&) {
  }
}

void unlockCellRange(OdDbTable* table, const OdCellRange& range) {
  if (!table || !isWritable(table) || range.topRow < 0 || range.leftColumn < 0 || range.bottomRow < 0 ||
      range.rightColumn < 0)
    return;
  int bottom = std::min(range.bottomRow, table->numRows() - 1), right = std::min(range.rightColumn, table->numColumns() - 1);
  for (int r = range.topRow; r <= bottom; ++r)
    for (int c = range.leftColumn; c <= right; ++c)
      table->setCellState(r, c, table->cellState(r, c) & ~OdDb::kCellStateContentLocked);
  // This is a second pass because splitting a block writes to cells further on, whose locks within
  // the range must be off by then.
  for (int r = range.topRow; r <= bottom; ++r)
    for (int c = range.leftColumn; c <= right; ++c)
      unmergeCellBlock(table, OdCellRange(r, c, r, c));
}

// Splits the merged block around the top left cell of the range passed in; its other bounds are
// not read. The result is true in every case, and the caller must have the table open for write.
bool unmergeCellBlock(OdDbTable* table, const OdCellRange& cell) {
  int top = 0, bottom = 0, left = 0, right = 0;
  if (!table || !table->isMergedCell(cell.topRow, cell.leftColumn, &top, &bottom, &left, &right))
    return true;
  // The height is read while the block is still merged, then given to each of its cells, so the
  // text keeps its size.
  double height = table->textHeight(top, left);
  table->unmergeCells(OdCellRange(top, left, bottom, right));
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      if (table->numContents(r, c) == 0)
        table->createContent(r, c, -1);
      table->setTextHeight(r, c, -1, height);
    }
  return true;
}

void applyDataRowStyles(OdDbTable* table, const OdCellRange& range, bool rows) {
  if (!isValidCellRange(table, range))
    return;
  for (int r = range.topRow; r <= range.bottomRow; ++r) {
    // Rows 0 and 1 keep the row style they have.
    if (rows && r > 1)
      table->setCellStyle(r, -1, L"_DATA");
    // A cell without a style of its own follows its row, else its column.
    for (int c = range.leftColumn; c <= range.rightColumn; ++c)
      table->setCellStyle(r, c, OdString());
  }
}

// state replaces the whole state of a cell, so flags that should stay must be part of it.
void setCellStateRange(OdDbObject* object, int row, int column, int state, bool wholeMergedBlock) {
  auto* table = odrxCast<OdDbTable>(object);
  if (!table || !isWritable(table) || row < 0 || column < 0 || row >= table->numRows() ||
      column >= table->numColumns())
    return;
  OdCellRange block = wholeMergedBlock ? table->getMergeRange(row, column) : OdCellRange(row, column, row, column);
  for (int r = block.topRow; r <= block.bottomRow; ++r)
    for (int c = block.leftColumn; c <= block.rightColumn; ++c)
      table->setCellState(r, c, state);
}

void applyCellTextHeights(OdDbTable* table, const std::map<OdString, double>& heights) {
  if (!table || heights.empty())
    return;
  for (int r = 0; r < table->numRows(); ++r)
    for (int c = 0; c < table->numColumns(); ++c) {
      if (table->numContents(r, c) == 0)
        continue;
      auto found = heights.find(ownOrFallback(table, r, c));
      if (found == heights.end())
        continue;
      for (int k = 0; k < table->numContents(r, c); ++k) {
        OdDb::CellContentType type = table->contentType(r, c, k);
        bool text = type == OdDb::kCellContentTypeValue || type == OdDb::kCellContentTypeField;
        // A content with a height override of its own keeps that height.
        if (text && !(table->getOverride(r, c, k) & OdDb::kCellPropTextHeight))
          table->setTextHeight(r, c, k, found->second);
      }
    }
}

OdResult getCellStyleNames(const OdDbObjectId& tableId, OdStringArray& names) {
  names.clear();
  OdDbTable* table = nullptr;
  OdResult result = openTableById(table, tableId, OdDb::kForRead);
  if (result != eOk)
    return result;
  OdDbObjectId styleId = table->tableStyle();
  table->close();
  OdDbTableStyle* style = nullptr;
  // A style that cannot be opened still gives eOk, with names left empty.
  if (openTableStyleById(style, styleId, OdDb::kForRead) == eOk) {
    style->getCellStyles(names);
    style->close();
  }
  return eOk;
}

int getCellAlignment(const OdDbTable* table, int row, int column) {
  if (!table)
    return OdDb::kTopLeft;
  OdString name = ownOrFallback(table, row, column);
  OdDbTableStyle* style = nullptr;
  OdResult opened = openTableStyleById(style, table->tableStyle(), OdDb::kForRead);
  // A style id of the wrong class throws, so callers must expect an OdError; other failures fall
  // back to the default style.
  if (opened == eNotThatKindOfClass)
    throw OdError(eNotThatKindOfClass);
  if (opened != eOk)
    return odDefaultTableStyle().alignment(name);
  int alignment = style->alignment(name);
  style->close();
  return alignment;
}

int placeEntityInUcs(OdDbEntity* entity, OdDbDatabase* database, const OdGePoint3d& position) {
  if (!entity)
    return 0;
  entity->setDatabaseDefaults(database);
  qv_point x = {1, 0, 0}, z = {0, 0, 1}, worldX, worldZ;
  // The axes are converted as directions, so the UCS origin does not shift them: a UCS turned 90
  // degrees about z gives the direction (0, 1, 0). position is not converted.
  qvdbUcs2Wcs(x, worldX, true);
  qvdbUcs2Wcs(z, worldZ, true);
  if (auto* table = odrxCast<OdDbTable>(entity)) {
    table->setNormal(OdGeVector3d(worldZ[0], worldZ[1], worldZ[2]));
    table->setDirection(OdGeVector3d(worldX[0], worldX[1], worldX[2]));
    table->setPosition(position);
    table->generateLayout();
  }
  // An entity that is not a table gets just the database defaults and still returns 1.
  return 1;
}

}  // namespace TableCmdUtil
