// Tables: placement, size, rows and columns, cell styles, states, merges,
// copying and filing. Contents and formats are in DbTableFormat.cpp, the
// geometry and the table's block in DbTableLayout.cpp.
#include "oda/DbTable.h"

#include <algorithm>
#include <cmath>

#include "Builtin.h"
#include "DbStub.h"
#include "TableAccess.h"
#include "TableModel.h"
#include "oda/DbDatabase.h"
#include "oda/DbField.h"

ODRX_BUILTIN_MEMBERS_NAMED(OdDbTable, OdDbBlockReference, odNewBuiltin<OdDbTable>, L"AcDbTable", L"ACAD_TABLE")

namespace qvtable {

// Falls back to odDefaultTableStyle when the style id is null, erased, of another class, or raises
// an OdError while it is resolved, so callers can read a style without testing the id themselves.
// The result refers to the style object itself and is not a copy.
const OdDbTableStyle& styleOf(const OdDbTableData& data) {
  if (!data.style.isNull() && !data.style.isErased()) {
    try {
      if (auto* style = odrxCast<OdDbTableStyle>(stubObject(data.style)))
        return *style;
    } catch (const OdError&) {
    }
  }
  return odDefaultTableStyle();
}

// Guards the indexing into the cell vector. Methods that address a whole row or column pass 0 for
// the other index, so the same test serves them too.
void checkCell(const OdDbTableData& data, int row, int column) {
  if (!data.isCell(row, column))
    throw OdError(eInvalidIndex);
}

// The parameters are long long so that a caller can add a count to the present size without int
// overflow before the test. The upper limit applies to the product of the two, not to either side:
// 1000 rows by 3 columns count as 3000 cells.
void checkSize(long long rows, long long columns) {
  if (rows < 1 || columns < 1)
    throw OdError(eInvalidInput);
  if (rows * columns > OdDbTable::kMaxCells)
    throw OdError(eOutOfRange);
}

// The isfinite test is needed because NaN <= 0 is false, so the second test alone would let NaN
// and positive infinity into the sizes that are later summed and scaled.
void checkLength(double value) {
  if (!std::isfinite(value) || value <= 0)
    throw OdError(eInvalidInput);
}

// Erases a field only if owner really owns it, so a field that a content merely refers to
// survives. A null, erased or unopenable field is passed over without an error, which lets callers
// hand in a content's field id unchecked.
void eraseOwnedField(const OdDbObjectId& field, const OdDbObjectId& owner) {
  if (field.isNull() || field.isErased())
    return;
  OdDbObject* object = nullptr;
  if (oddbOpenObject(object, field, OdDb::kForWrite) != eOk)
    return;
  if (object->ownerId() == owner)
    object->erase();
  // The open for write must be matched by a close on both paths, erased or not.
  object->close();
}

}  // namespace qvtable

using namespace qvtable;

namespace {

// Room for one line of text plus a margin above and below, the top margin standing for both. With
// a text height of 4.5 and a margin of 1.5 this gives 4.5 * 4 / 3 + 3 = 9.
double defaultRowHeight(const OdDbTableData& data) {
  const OdDbTableStyle& style = styleOf(data);
  return style.textHeight(L"_DATA") * 4.0 / 3.0 + 2 * style.margin(OdDb::kCellMarginTop, L"_DATA");
}

// Run this before the cells leave the table: afterwards the field ids in their contents are gone,
// and the field objects would stay behind in the database.
void eraseFieldsOf(const OdTableCell& cell, const OdDbObjectId& table) {
  for (const OdTableContent& content : cell.contents)
    eraseOwnedField(content.field, table);
}

// A row or column inserted before index shifts the ranges after it and
// widens those it falls into.
void shiftRange(OdCellRange& range, bool rows, int index, int count) {
  int& first = rows ? range.topRow : range.leftColumn;
  int& last = rows ? range.bottomRow : range.rightColumn;
  // Both ends are tested on their own, which gives the two effects. For rows 2 to 4, inserting 2
  // rows at index 3 leaves the first at 2 and moves the last to 6, while inserting them at index 2
  // moves the whole range to 4 to 6.
  if (first >= index)
    first += count;
  if (last >= index)
    last += count;
}

// Rows or columns removed from index: the range loses them; false when
// nothing of it is left.
bool dropFromRange(OdCellRange& range, bool rows, int index, int count) {
  int& first = rows ? range.topRow : range.leftColumn;
  int& last = rows ? range.bottomRow : range.rightColumn;
  // An end that was itself removed moves inward: the first end to the line that now stands at
  // index, the last end to the line before it. For rows 2 to 5, removing 3 rows from index 4 gives
  // 2 to 3, and removing 3 rows from index 1 gives 1 to 2.
  auto remap = [&](int line, bool isFirst) {
    if (line < index)
      return line;
    if (line >= index + count)
      return line - count;
    return isFirst ? index : index - 1;
  };
  int newFirst = remap(first, true), newLast = remap(last, false);
  // A range wholly inside the removed part ends up reversed: rows 2 to 3 with 4 rows removed from
  // index 1 become 1 to 0. The range is left unchanged in this case, so the caller has to discard
  // it.
  if (newLast < newFirst)
    return false;
  first = newFirst;
  last = newLast;
  return true;
}

// Merges and link bindings store plain row and column numbers, so an insertion that skipped this
// step would leave them on the wrong cells.
void shiftRanges(OdDbTableData& data, bool rows, int index, int count) {
  for (OdCellRange& range : data.merges)
    shiftRange(range, rows, index, count);
  for (OdTableLinkBinding& binding : data.links)
    shiftRange(binding.range, rows, index, count);
}

// Merges vanish when one cell or none is left; bindings when no cell is.
void dropFromRanges(OdDbTableData& data, bool rows, int index, int count) {
  // A merge of rows 2 to 3 in one column that loses row 3 is down to a single cell and goes, while
  // a link binding over the same two cells stays with one.
  auto mergeGone = [&](OdCellRange& range) {
    return !dropFromRange(range, rows, index, count) ||
           (range.topRow == range.bottomRow && range.leftColumn == range.rightColumn);
  };
  data.merges.erase(std::remove_if(data.merges.begin(), data.merges.end(), mergeGone), data.merges.end());
  auto bindingGone = [&](OdTableLinkBinding& binding) { return !dropFromRange(binding.range, rows, index, count); };
  data.links.erase(std::remove_if(data.links.begin(), data.links.end(), bindingGone), data.links.end());
}

// A cell made from another: its style and formats, no contents, no state.
OdTableCell formatsOf(const OdTableCell& source) {
  // The format and edge records are copied into new objects because a cell is the sole owner of
  // its own, so later changes to the new cell do not reach the source.
  OdTableCell made;
  made.style = source.style;
  made.overrides = source.overrides;
  if (source.format)
    made.format = std::make_unique<OdTableCellFormat>(*source.format);
  if (source.edges)
    made.edges = std::make_unique<std::array<OdTableEdge, 4>>(*source.edges);
  return made;
}

}  // namespace

OdDbTable::OdDbTable() : m_data(std::make_unique<OdDbTableData>()) {}

OdDbTable::~OdDbTable() = default;

// The gate for changes: assertWriteEnabled runs before the reference is handed out. Code that
// writes through m_data directly relies on an earlier call having come through here, as insertRows
// does by way of insertRowsAndInherit.
OdDbTableData& OdDbTable::writableData() {
  assertWriteEnabled();
  return *m_data;
}

// The stored direction need not lie in the table's plane, so its part along the normal is taken
// out on reading. With normal (0, 0, 1) and a stored (0.6, 0, 0.8) the result is (1, 0, 0). A
// direction parallel to the normal leaves nothing, and a perpendicular vector is used instead.
OdGeVector3d OdDbTable::direction() const {
  OdGeVector3d n = normal().normal();
  OdGeVector3d d = m_direction - n * m_direction.dotProduct(n);
  if (d.isZeroLength())
    d = n.perpVector();
  return d.normal();
}

void OdDbTable::setDirection(const OdGeVector3d& direction) {
  // One sum tests all three coordinates, since an infinity or NaN in one of them makes the sum
  // infinite or NaN, even when two infinities have opposite signs.
  if (direction.isZeroLength() || !std::isfinite(direction.x + direction.y + direction.z))
    throw OdError(eInvalidInput);
  assertWriteEnabled();
  m_direction = direction.normal();
}

OdDbObjectId OdDbTable::tableStyle() const {
  return m_data->style;
}

// The id is stored without a check of what it refers to; styleOf settles that on each read.
void OdDbTable::setTableStyle(const OdDbObjectId& style) {
  writableData().style = style;
}

OdDb::FlowDirection OdDbTable::flowDirection() const {
  return m_data->flow;
}

void OdDbTable::setFlowDirection(OdDb::FlowDirection flow) {
  // Values other than kBtoT are stored as kTtoB, so readers have just two cases to handle.
  writableData().flow = flow == OdDb::kBtoT ? OdDb::kBtoT : OdDb::kTtoB;
}

void OdDbTable::setDatabaseDefaults(OdDbDatabase* database) {
  OdDbEntity::setDatabaseDefaults(database);
  // A style that was set earlier is kept; the database's current one fills only a null id.
  if (database && m_data->style.isNull())
    writableData().style = database->tablestyle();
}

int OdDbTable::numRows() const {
  return m_data->numRows();
}

int OdDbTable::numColumns() const {
  return m_data->numColumns();
}

void OdDbTable::setSize(int rows, int columns) {
  checkSize(rows, columns);
  OdDbTableData& data = writableData();
  double rowHeight = data.rows.empty() ? defaultRowHeight(data) : data.rows.back().size;
  double columnWidth = data.columns.empty() ? 63.5 : data.columns.back().size;
  // Cells lie row after row, cell (r, c) at r * columns + c, so a new column count changes most
  // positions. Going from 3 to 4 columns, cell (2, 1) moves from 7 to 9, which is why a new vector
  // is filled instead of resizing the old one.
  std::vector<OdTableCell> cells(static_cast<size_t>(rows) * static_cast<size_t>(columns));
  for (int r = 0; r < std::min(rows, data.numRows()); ++r)
    for (int c = 0; c < std::min(columns, data.numColumns()); ++c)
      cells[static_cast<size_t>(r) * columns + c] = std::move(data.cell(r, c));
  // The cells outside the new size were not moved above, so their contents are still here to be
  // searched for fields.
  for (int r = 0; r < data.numRows(); ++r)
    for (int c = 0; c < data.numColumns(); ++c)
      if (r >= rows || c >= columns)
        eraseFieldsOf(data.cell(r, c), objectId());
  OdTableLine lastRow, lastColumn;
  lastRow.size = rowHeight;
  lastColumn.size = columnWidth;
  // Added lines copy the last line whole, with its style and merge flag as well as its size. The
  // default sizes count only when the table had no line yet.
  if (!data.rows.empty())
    lastRow = data.rows.back();
  if (!data.columns.empty())
    lastColumn = data.columns.back();
  data.rows.resize(static_cast<size_t>(rows), lastRow);
  data.columns.resize(static_cast<size_t>(columns), lastColumn);
  data.cells = std::move(cells);
  // A range that reaches past the new edge is dropped whole, not clipped: with 5 rows left, a
  // merge of rows 3 to 5 goes, although rows 3 and 4 remain.
  auto outside = [&](const OdCellRange& range) { return range.bottomRow >= rows || range.rightColumn >= columns; };
  data.merges.erase(std::remove_if(data.merges.begin(), data.merges.end(), outside), data.merges.end());
  data.links.erase(std::remove_if(data.links.begin(), data.links.end(),
                                  [&](const OdTableLinkBinding& binding) { return outside(binding.range); }),
                   data.links.end());
}

double OdDbTable::rowHeight(int row) const {
  checkCell(*m_data, row, 0);
  return m_data->rows[static_cast<size_t>(row)].size;
}

void OdDbTable::setRowHeight(int row, double height) {
  checkLength(height);
  if (row < 0 || row >= numRows())
    throw OdError(eInvalidIndex);
  writableData().rows[static_cast<size_t>(row)].size = height;
}

void OdDbTable::setRowHeight(double height) {
  checkLength(height);
  for (OdTableLine& row : writableData().rows)
    row.size = height;
}

double OdDbTable::columnWidth(int column) const {
  checkCell(*m_data, 0, column);
  return m_data->columns[static_cast<size_t>(column)].size;
}

void OdDbTable::setColumnWidth(int column, double width) {
  checkLength(width);
  if (column < 0 || column >= numColumns())
    throw OdError(eInvalidIndex);
  writableData().columns[static_cast<size_t>(column)].size = width;
}

void OdDbTable::setColumnWidth(double width) {
  checkLength(width);
  for (OdTableLine& column : writableData().columns)
    column.size = width;
}

namespace {
double total(const std::vector<OdTableLine>& lines) {
  double sum = 0;
  for (const OdTableLine& line : lines)
    sum += line.size;
  return sum;
}

// Keeps the proportions: rows of 10, 20 and 30 scaled to 120 become 20, 40 and 60. The total is
// taken before the loop because the loop changes the sizes it is made of. If the lines add up to
// zero they share the new size equally.
void scaleTo(std::vector<OdTableLine>& lines, double size) {
  double current = total(lines);
  for (OdTableLine& line : lines)
    line.size = current > 0 ? line.size * size / current : size / static_cast<double>(lines.size());
}
}  // namespace

double OdDbTable::height() const {
  return total(m_data->rows);
}

double OdDbTable::width() const {
  return total(m_data->columns);
}

// A table without rows is left as it is, but a bad height is still refused.
void OdDbTable::setHeight(double height) {
  checkLength(height);
  if (numRows() > 0)
    scaleTo(writableData().rows, height);
}

void OdDbTable::setWidth(double width) {
  checkLength(width);
  if (numColumns() > 0)
    scaleTo(writableData().columns, width);
}

void OdDbTable::insertRows(int row, double height, int count) {
  checkLength(height);
  // The row above is the model for the new ones; at the top it is row 0, the one about to be
  // pushed down.
  int neighbour = row > 0 ? row - 1 : 0;
  insertRowsAndInherit(row, numRows() > 0 ? neighbour : -1, count);
  // The indices and the write access were checked by the call above, so the rows can be reached
  // directly. Their inherited height is replaced by the one asked for.
  for (int r = row; r < row + count; ++r)
    m_data->rows[static_cast<size_t>(r)].size = height;
}

void OdDbTable::insertColumns(int column, double width, int count) {
  checkLength(width);
  int neighbour = column > 0 ? column - 1 : 0;
  insertColumnsAndInherit(column, numColumns() > 0 ? neighbour : -1, count);
  // Replaces the width that the new columns took from their neighbour.
  for (int c = column; c < column + count; ++c)
    m_data->columns[static_cast<size_t>(c)].size = width;
}

// Row may equal numRows(), which appends. A negative inheritFrom asks for plain cells without
// style, formats or merge flag.
void OdDbTable::insertRowsAndInherit(int row, int inheritFrom, int count) {
  if (row < 0 || row > numRows() || inheritFrom >= numRows() || count < 1)
    throw OdError(count < 1 ? eInvalidInput : eInvalidIndex);
  checkSize(static_cast<long long>(numRows()) + count, numColumns());
  OdDbTableData& data = writableData();
  int columns = data.numColumns();
  OdTableLine line;
  // Even plain rows need a height: it comes from the row above the insertion, or from row 0 when
  // inserting at the top.
  line.size = inheritFrom >= 0 ? data.rows[static_cast<size_t>(inheritFrom)].size
                               : data.rows[static_cast<size_t>(std::max(0, row - 1))].size;
  if (inheritFrom >= 0) {
    line.style = data.rows[static_cast<size_t>(inheritFrom)].style;
    line.mergeAll = data.rows[static_cast<size_t>(inheritFrom)].mergeAll;
  }
  // The new cells are made aside first, because inserting into data.cells can move its elements
  // while the model row is still being read.
  std::vector<OdTableCell> made;
  made.reserve(static_cast<size_t>(count) * columns);
  for (int k = 0; k < count; ++k)
    for (int c = 0; c < columns; ++c)
      made.push_back(inheritFrom >= 0 ? formatsOf(data.cell(inheritFrom, c)) : OdTableCell());
  data.cells.insert(data.cells.begin() + static_cast<std::ptrdiff_t>(row) * columns,
                    std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
  data.rows.insert(data.rows.begin() + row, static_cast<size_t>(count), line);
  // Uses the old row numbers as its input, so it must run just once for each insertion.
  shiftRanges(data, true, row, count);
}

// The cells of a new column are spread over the vector, one group in each row, so the vector is
// rebuilt instead of taking a single insertion as for rows. Column may equal numColumns(), which
// appends.
void OdDbTable::insertColumnsAndInherit(int column, int inheritFrom, int count) {
  if (column < 0 || column > numColumns() || inheritFrom >= numColumns() || count < 1)
    throw OdError(count < 1 ? eInvalidInput : eInvalidIndex);
  checkSize(numRows(), static_cast<long long>(numColumns()) + count);
  OdDbTableData& data = writableData();
  int rows = data.numRows(), columns = data.numColumns();
  OdTableLine line;
  line.size = inheritFrom >= 0 ? data.columns[static_cast<size_t>(inheritFrom)].size
                               : data.columns[static_cast<size_t>(std::max(0, column - 1))].size;
  if (inheritFrom >= 0) {
    line.style = data.columns[static_cast<size_t>(inheritFrom)].style;
    line.mergeAll = data.columns[static_cast<size_t>(inheritFrom)].mergeAll;
  }
  std::vector<OdTableCell> cells;
  cells.reserve(static_cast<size_t>(rows) * (columns + count));
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      if (c == column)
        for (int k = 0; k < count; ++k)
          cells.push_back(inheritFrom >= 0 ? formatsOf(data.cell(r, inheritFrom)) : OdTableCell());
      cells.push_back(std::move(data.cell(r, c)));
    }
    // When appending, the test inside the loop finds no match, because c stops at columns - 1. The
    // new cells then go after the last one of the row.
    if (column == columns)
      for (int k = 0; k < count; ++k)
        cells.push_back(inheritFrom >= 0 ? formatsOf(data.cell(r, inheritFrom)) : OdTableCell());
  }
  data.cells = std::move(cells);
  data.columns.insert(data.columns.begin() + column, static_cast<size_t>(count), line);
  shiftRanges(data, false, column, count);
}

void OdDbTable::deleteRows(int row, int count) {
  if (count < 1 || row < 0 || row + count > numRows())
    throw OdError(eInvalidIndex);
  // A table keeps at least one row, the same lower limit as in checkSize.
  if (count == numRows())
    throw OdError(eInvalidInput);
  OdDbTableData& data = writableData();
  int columns = data.numColumns();
  for (int r = row; r < row + count; ++r)
    for (int c = 0; c < columns; ++c)
      eraseFieldsOf(data.cell(r, c), objectId());
  // Whole rows form one unbroken stretch of the vector: with 4 columns, deleting rows 2 and 3
  // removes the cells at 8 to 15.
  auto first = data.cells.begin() + static_cast<std::ptrdiff_t>(row) * columns;
  data.cells.erase(first, first + static_cast<std::ptrdiff_t>(count) * columns);
  data.rows.erase(data.rows.begin() + row, data.rows.begin() + row + count);
  dropFromRanges(data, true, row, count);
}

void OdDbTable::deleteColumns(int column, int count) {
  if (count < 1 || column < 0 || column + count > numColumns())
    throw OdError(eInvalidIndex);
  if (count == numColumns())
    throw OdError(eInvalidInput);
  OdDbTableData& data = writableData();
  int rows = data.numRows(), columns = data.numColumns();
  std::vector<OdTableCell> cells;
  cells.reserve(static_cast<size_t>(rows) * (columns - count));
  // Kept cells are moved over in order, and a cell in the deleted columns has its fields erased
  // and is then left behind with the old vector.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      if (c >= column && c < column + count)
        eraseFieldsOf(data.cell(r, c), objectId());
      else
        cells.push_back(std::move(data.cell(r, c)));
    }
  data.cells = std::move(cells);
  data.columns.erase(data.columns.begin() + column, data.columns.begin() + column + count);
  dropFromRanges(data, false, column, count);
}

// A negative column asks for the row's own style name and a negative row for the column's. If both
// are negative, the last check throws. An empty result means no name is set at that level;
// effectiveCellStyle gives the one in force.
OdString OdDbTable::cellStyle(int row, int column) const {
  if (row >= 0 && column < 0) {
    checkCell(*m_data, row, 0);
    return m_data->rows[static_cast<size_t>(row)].style;
  }
  if (row < 0 && column >= 0) {
    checkCell(*m_data, 0, column);
    return m_data->columns[static_cast<size_t>(column)].style;
  }
  checkCell(*m_data, row, column);
  return m_data->cell(row, column).style;
}

// Addresses rows and columns as cellStyle does. The name is stored without looking it up in the
// table style.
void OdDbTable::setCellStyle(int row, int column, const OdString& cellStyle) {
  if (row >= 0 && column < 0) {
    checkCell(*m_data, row, 0);
    writableData().rows[static_cast<size_t>(row)].style = cellStyle;
  } else if (row < 0 && column >= 0) {
    checkCell(*m_data, 0, column);
    writableData().columns[static_cast<size_t>(column)].style = cellStyle;
  } else {
    checkCell(*m_data, row, column);
    writableData().cell(row, column).style = cellStyle;
  }
}

OdString OdDbTable::effectiveCellStyle(int row, int column) const {
  checkCell(*m_data, row, column);
  return effectiveStyleName(*m_data, row, column);
}

// A negative row with a valid column asks about the column; otherwise the row is meant and the
// column is ignored.
bool OdDbTable::isMergeAllEnabled(int row, int column) const {
  if (row < 0 && column >= 0) {
    checkCell(*m_data, 0, column);
    return lineMergeAll(*m_data, m_data->columns[static_cast<size_t>(column)]);
  }
  checkCell(*m_data, row, 0);
  return lineMergeAll(*m_data, m_data->rows[static_cast<size_t>(row)]);
}

// Stores 1 or 0, and from then on lineMergeAll no longer asks the style of that line.
void OdDbTable::enableMergeAll(int row, int column, bool enable) {
  if (row < 0 && column >= 0) {
    checkCell(*m_data, 0, column);
    writableData().columns[static_cast<size_t>(column)].mergeAll = enable ? 1 : 0;
  } else {
    checkCell(*m_data, row, 0);
    writableData().rows[static_cast<size_t>(row)].mergeAll = enable ? 1 : 0;
  }
}

int OdDbTable::cellState(int row, int column) const {
  checkCell(*m_data, row, column);
  return m_data->cell(row, column).state;
}

void OdDbTable::setCellState(int row, int column, int state) {
  checkCell(*m_data, row, column);
  writableData().cell(row, column).state = state;
}

// In a merged block the top left cell decides for all cells of the block, so the state of a
// covered cell has no effect here.
bool OdDbTable::isContentEditable(int row, int column) const {
  OdCellRange block = getMergeRange(row, column);
  int state = m_data->cell(block.topRow, block.leftColumn).state;
  return (state & (OdDb::kCellStateContentLocked | OdDb::kCellStateContentReadOnly)) == 0;
}

void OdDbTable::setDataLink(const OdCellRange& range, const OdDbObjectId& link, bool /*update*/) {
  checkCell(*m_data, range.topRow, range.leftColumn);
  checkCell(*m_data, range.bottomRow, range.rightColumn);
  if (range.topRow > range.bottomRow || range.leftColumn > range.rightColumn || link.isNull())
    throw OdError(eInvalidInput);
  OdDbTableData& data = writableData();
  // Both ends of a range belong to it, so rows 2 to 4 and rows 4 to 6 overlap. Older bindings that
  // share a cell with the new one are removed whole, which leaves a cell with one binding at most.
  auto overlaps = [&](const OdTableLinkBinding& binding) {
    const OdCellRange& other = binding.range;
    return other.topRow <= range.bottomRow && range.topRow <= other.bottomRow &&
           other.leftColumn <= range.rightColumn && range.leftColumn <= other.rightColumn;
  };
  data.links.erase(std::remove_if(data.links.begin(), data.links.end(), overlaps), data.links.end());
  data.links.push_back({range, link});
}

bool OdDbTable::isLinked(int row, int column) const {
  checkCell(*m_data, row, column);
  return m_data->linkAt(row, column) != nullptr;
}

OdDbObjectId OdDbTable::getDataLink(int row, int column) const {
  checkCell(*m_data, row, column);
  const OdTableLinkBinding* binding = m_data->linkAt(row, column);
  return binding ? binding->link : OdDbObjectId();
}

OdCellRange OdDbTable::getDataLinkRange(int row, int column) const {
  checkCell(*m_data, row, column);
  const OdTableLinkBinding* binding = m_data->linkAt(row, column);
  return binding ? binding->range : OdCellRange();
}

void OdDbTable::removeDataLink(int row, int column) {
  checkCell(*m_data, row, column);
  const OdTableLinkBinding* binding = m_data->linkAt(row, column);
  if (!binding)
    return;
  OdDbTableData& data = writableData();
  // The binding found is an element of links, so its distance from the start of the vector is its
  // index.
  data.links.erase(data.links.begin() + (binding - m_data->links.data()));
}

void OdDbTable::removeDataLink() {
  if (!m_data->links.empty())
    writableData().links.clear();
}

void OdDbTable::mergeCells(const OdCellRange& range) {
  checkCell(*m_data, range.topRow, range.leftColumn);
  checkCell(*m_data, range.bottomRow, range.rightColumn);
  if (range.topRow > range.bottomRow || range.leftColumn > range.rightColumn)
    throw OdError(eInvalidInput);
  // Clearing what the range touches first keeps the stored merges from overlapping. A range of one
  // cell ends here and so amounts to an unmerge.
  unmergeCells(range);
  if (range.topRow != range.bottomRow || range.leftColumn != range.rightColumn)
    writableData().merges.push_back(range);
}

// A merge that shares even one cell with the range is removed whole. The range is not checked
// against the table, so the row loop clamps it.
void OdDbTable::unmergeCells(const OdCellRange& range) {
  OdDbTableData& data = writableData();
  auto meets = [&](const OdCellRange& merged) {
    return merged.topRow <= range.bottomRow && merged.bottomRow >= range.topRow &&
           merged.leftColumn <= range.rightColumn && merged.rightColumn >= range.leftColumn;
  };
  data.merges.erase(std::remove_if(data.merges.begin(), data.merges.end(), meets), data.merges.end());
  for (int r = std::max(range.topRow, 0); r <= std::min(range.bottomRow, data.numRows() - 1); ++r)
    data.rows[static_cast<size_t>(r)].mergeAll = 0;
}

// The output values are written only on true, and a pointer may be null when the caller does not
// need it.
bool OdDbTable::isMergedCell(int row, int column, int* minRow, int* maxRow, int* minColumn, int* maxColumn) const {
  checkCell(*m_data, row, column);
  OdCellRange range;
  if (!mergedBlock(*m_data, row, column, range))
    return false;
  if (minRow)
    *minRow = range.topRow;
  if (maxRow)
    *maxRow = range.bottomRow;
  if (minColumn)
    *minColumn = range.leftColumn;
  if (maxColumn)
    *maxColumn = range.rightColumn;
  return true;
}

// A cell outside merges is its own block of one cell, so callers need no separate case for it.
OdCellRange OdDbTable::getMergeRange(int row, int column) const {
  checkCell(*m_data, row, column);
  OdCellRange range;
  if (!mergedBlock(*m_data, row, column, range))
    range = OdCellRange(row, column, row, column);
  return range;
}

bool OdDbTable::isBreakEnabled() const {
  return m_data->breakEnabled;
}
void OdDbTable::enableBreak(bool enable) {
  writableData().breakEnabled = enable;
}
double OdDbTable::breakHeight() const {
  return m_data->breakHeight;
}
// Zero is accepted here, unlike in checkLength.
void OdDbTable::setBreakHeight(double height) {
  if (!std::isfinite(height) || height < 0)
    throw OdError(eInvalidInput);
  writableData().breakHeight = height;
}
double OdDbTable::breakSpacing() const {
  return m_data->breakSpacing;
}
void OdDbTable::setBreakSpacing(double spacing) {
  if (!std::isfinite(spacing) || spacing < 0)
    throw OdError(eInvalidInput);
  writableData().breakSpacing = spacing;
}
int OdDbTable::breakOptions() const {
  return m_data->breakOptions;
}
void OdDbTable::setBreakOptions(int options) {
  writableData().breakOptions = options;
}

void OdDbTable::copyFrom(const OdDbTable* source, int copyOptions) {
  if (!source)
    throw OdError(eInvalidInput);
  OdDbTableData copied = source->data();
  // Options come before odCopyContentFields, since telling a formula from another field needs the
  // source's field ids, which that call clears.
  odApplyCopyOptions(copied, copyOptions);
  // The source's fields stay with the source: copies of them become this
  // table's when the table is in a database, else the contents keep their
  // shown text.
  OdDbTableData& data = writableData();
  for (const OdTableCell& cell : data.cells)
    eraseFieldsOf(cell, objectId());
  odCopyContentFields(copied, database(), objectId());
  // A valid style of this table outlives the copy; the source's is taken over only when there was
  // none.
  OdDbObjectId style = data.style;
  data = std::move(copied);
  if (style.isValid())
    data.style = style;
}

void OdDbTable::generateLayout() {}

// Contents copied while the table had no database hold only a record of their fields. Now that
// there is an id to own them, the field objects can be made.
void OdDbTable::addedToDatabase() {
  odPostPendingFields(*m_data, database(), objectId());
}

// The order of base fields, direction and table data is the file layout, and dwgInFields must read
// in the same order.
void OdDbTable::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbBlockReference::dwgOutFields(filer);
  odWriteField(filer, m_direction);
  m_data->dwgOut(filer);
}

OdResult OdDbTable::dwgInFields(OdDbDwgFiler* filer) {
  OdResult result = OdDbBlockReference::dwgInFields(filer);
  if (result != eOk)
    return result;
  odReadField(filer, m_direction);
  // Read into a fresh object, so that an exception in dwgIn leaves the earlier table data in
  // place.
  auto data = std::make_unique<OdDbTableData>();
  data->dwgIn(filer);
  m_data = std::move(data);
  return eOk;
}

void oddbGetTableBreakInfo(const OdDbTable* table, std::vector<std::vector<int>>& rowsPerPart,
                           std::vector<int>& topLabelRows, std::vector<int>& bottomLabelRows) {
  // Cleared before the null test, so a null table gives three empty lists and not a caller's old
  // values.
  rowsPerPart.clear();
  topLabelRows.clear();
  bottomLabelRows.clear();
  if (!table)
    return;
  TableBreaks breaks = tableBreaks(table->data());
  rowsPerPart = breaks.parts;
  topLabelRows = breaks.topLabels;
  bottomLabelRows = breaks.bottomLabels;
}
