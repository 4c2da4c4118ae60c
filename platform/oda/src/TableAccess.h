// What the sources of tables share: checks, the style a table follows,
// effective cell styles and merges, the table's frame and its break parts.
#pragma once
#include <vector>

#include "TableModel.h"
#include "oda/DbTable.h"

namespace qvtable {

// The table's style, or the built-in defaults when it has none (or it is
// gone). Read without opening it, so a style open elsewhere still serves.
const OdDbTableStyle& styleOf(const OdDbTableData& data);
void checkCell(const OdDbTableData& data, int row, int column);
void checkSize(long long rows, long long columns);
void checkLength(double value);
// Erases the field when the owner still owns it.
void eraseOwnedField(const OdDbObjectId& field, const OdDbObjectId& owner);

// The cell's own style, else its row's, else its column's, else "_DATA".
OdString effectiveStyleName(const OdDbTableData& data, int row, int column);
const OdTableCellStyle& effectiveStyle(const OdDbTableData& data, int row, int column);
bool lineMergeAll(const OdDbTableData& data, const OdTableLine& line);
// The merged block of the cell: an explicit merge, or a whole row (column)
// that merges all; false when the cell stands alone.
bool mergedBlock(const OdDbTableData& data, int row, int column, OdCellRange& range);

// Where the table lies: its position, its direction (x) and the direction
// across it (y, normal x direction). Rows go along -y from the top when the
// table flows down, along +y from the bottom when it flows up.
struct TableFrame {
  OdGePoint3d origin;
  OdGeVector3d x, y;
};
TableFrame tableFrame(const OdDbTable& table);

struct TableBreaks {
  std::vector<std::vector<int>> parts;
  std::vector<int> topLabels, bottomLabels;
};
TableBreaks tableBreaks(const OdDbTableData& data);

}  // namespace qvtable

// Leaves out of a copied table what the copy options skip.
void odApplyCopyOptions(OdDbTableData& data, int copyOptions);
// Gives the copied contents fields of their own, owned by owner in the
// database; without a database the contents keep what their fields were,
// and get fields of their own once their table is added to one.
void odCopyContentFields(OdDbTableData& data, OdDbDatabase* database, const OdDbObjectId& owner);
void odPostPendingFields(OdDbTableData& data, OdDbDatabase* database, const OdDbObjectId& owner);
