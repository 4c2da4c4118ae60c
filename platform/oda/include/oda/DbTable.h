// A table: a grid of rows and columns placed at its position along its
// direction in the plane of its normal. Each cell follows a cell style of
// the table's style (its own, else its row's, else its column's, else
// "_DATA") and may override what it shows; it holds contents (values,
// fields, blocks) that may override again. Cells can be merged, rows can be
// broken into parts placed side by side. The table draws itself into an
// anonymous block "*T..." (one MText per content with text, one line per
// visible edge) that recomputeTableBlock rebuilds.
//
// Rows and columns count from 0. Row -1 or column -1 address a whole column
// or row where a setter says so. A row or column the table does not have
// raises OdError(eInvalidIndex); a size beyond what a table holds (more than
// kMaxCells cells, or a non-positive count) raises OdError(eOutOfRange) or
// OdError(eInvalidInput) and leaves the table as it was.
#pragma once
#include <memory>
#include <vector>

#include "oda/DbBlockReference.h"
#include "oda/DbTableStyle.h"
#include "oda/GeKnotVector.h"
#include "oda/TableTypes.h"
#include "oda/Value.h"

struct OdDbTableData;

class QVODA_API OdDbTable : public OdDbBlockReference {
  ODRX_DECLARE_MEMBERS(OdDbTable);

public:
  static constexpr int kMaxCells = 1 << 20;

  OdDbTable();
  ~OdDbTable() override;

  // ---- placement and style ----
  OdGeVector3d direction() const;
  void setDirection(const OdGeVector3d& direction);
  OdDbObjectId tableStyle() const;
  void setTableStyle(const OdDbObjectId& style);
  OdDb::FlowDirection flowDirection() const;
  void setFlowDirection(OdDb::FlowDirection flow);
  // The drawing's current layer, linetype ByLayer and, for a table without
  // one, the drawing's current table style.
  void setDatabaseDefaults(OdDbDatabase* database);

  // ---- size ----
  int numRows() const;
  int numColumns() const;
  // New rows and columns copy the last ones; rows get the style's row
  // kinds only through the caller.
  void setSize(int rows, int columns);
  double rowHeight(int row) const;
  void setRowHeight(int row, double height);
  void setRowHeight(double height);
  double columnWidth(int column) const;
  void setColumnWidth(int column, double width);
  void setColumnWidth(double width);
  // The sums of the row heights and column widths; setting them scales the
  // rows or columns in proportion.
  double height() const;
  double width() const;
  void setHeight(double height);
  void setWidth(double width);
  // New rows (columns) of the given size before index (index may be the
  // count: after the last), copying the formats of their neighbour.
  void insertRows(int row, double height, int count = 1);
  void insertColumns(int column, double width, int count = 1);
  // The same, copying the row or column inheritFrom (-1: nothing: the new
  // cells are empty and follow their row's or column's style).
  void insertRowsAndInherit(int row, int inheritFrom, int count);
  void insertColumnsAndInherit(int column, int inheritFrom, int count);
  void deleteRows(int row, int count = 1);
  void deleteColumns(int column, int count = 1);

  // ---- cell styles ----
  // The cell's own style (may be empty); cellStyle(row, -1) is the row's,
  // cellStyle(-1, column) the column's.
  OdString cellStyle(int row, int column) const;
  void setCellStyle(int row, int column, const OdString& cellStyle);
  // The style the cell follows.
  OdString effectiveCellStyle(int row, int column) const;
  bool isMergeAllEnabled(int row, int column) const;
  void enableMergeAll(int row, int column, bool enable);

  // ---- contents ----
  int numContents(int row, int column) const;
  // A new content at index (-1: at the end); its index.
  int createContent(int row, int column, int index);
  void deleteContent(int row, int column, int content);
  void deleteContent(int row, int column);
  void deleteContent(const OdCellRange& range);
  OdDb::CellContentType contentType(int row, int column, int content = 0) const;
  OdValue value(int row, int column, int content = 0) const;
  // With kConvertTextToValue a text is read as the content's data type.
  void setValue(int row, int column, int content, const OdValue& value, OdValue::ParseOption option);
  void setValue(int row, int column, int content, const OdString& text, OdValue::ParseOption option);
  // What the content shows: its value under its format, a field's
  // evaluated text, or the name of a block.
  OdString textString(int row, int column, int content = 0) const;
  OdDbObjectId fieldId(int row, int column, int content = 0) const;
  // The field becomes the content's (owned by the table); a null id makes
  // the content a plain value again.
  void setFieldId(int row, int column, int content, const OdDbObjectId& field, int flags);
  OdDbObjectId blockTableRecordId(int row, int column, int content = 0) const;
  void setBlockTableRecordId(int row, int column, int content, const OdDbObjectId& block, bool autoFit);
  bool isEmpty(int row, int column) const;

  // ---- formats (content -1 or the forms without a content: the cell) ----
  void getDataType(int row, int column, OdValue::DataType& dataType, OdValue::UnitType& unitType) const;
  void getDataType(int row, int column, int content, OdValue::DataType& dataType,
                   OdValue::UnitType& unitType) const;
  void setDataType(int row, int column, OdValue::DataType dataType, OdValue::UnitType unitType);
  void setDataType(int row, int column, int content, OdValue::DataType dataType, OdValue::UnitType unitType);
  OdString dataFormat(int row, int column, int content = -1) const;
  void setDataFormat(int row, int column, const OdString& format);
  void setDataFormat(int row, int column, int content, const OdString& format);
  double textHeight(int row, int column, int content = -1) const;
  void setTextHeight(int row, int column, int content, double height);
  OdDbObjectId textStyle(int row, int column, int content = -1) const;
  void setTextStyle(int row, int column, int content, const OdDbObjectId& textStyle);
  OdCmColor contentColor(int row, int column, int content = -1) const;
  void setContentColor(int row, int column, int content, const OdCmColor& color);
  double rotation(int row, int column, int content = -1) const;
  void setRotation(int row, int column, int content, double rotation);
  double scale(int row, int column, int content = -1) const;
  void setScale(int row, int column, int content, double scale);
  bool isAutoScale(int row, int column, int content = -1) const;
  void setAutoScale(int row, int column, int content, bool autoScale);
  OdDb::CellAlignment alignment(int row, int column) const;
  void setAlignment(int row, int column, OdDb::CellAlignment alignment);
  OdCmColor backgroundColor(int row, int column) const;
  void setBackgroundColor(int row, int column, const OdCmColor& color);
  double margin(int row, int column, OdDb::CellMargin margin) const;
  void setMargin(int row, int column, OdDb::CellMargin margin, double value);
  OdDb::CellContentLayout contentLayout(int row, int column) const;
  void setContentLayout(int row, int column, OdDb::CellContentLayout layout);
  // What the content (content -1: the cell) overrides of its cell style.
  OdDb::CellProperty getOverride(int row, int column, int content) const;
  void setOverride(int row, int column, int content, OdDb::CellProperty overrides);
  // What the edge overrides.
  OdDb::GridProperty getOverride(int row, int column, OdDb::GridLineType edge) const;
  // Drops every override of the cell and its contents and edges.
  void clearCellOverrides(int row, int column);

  // ---- edges (one of top, bottom, left and right; setters take several) ----
  OdDb::Visibility gridVisibility(int row, int column, OdDb::GridLineType edge) const;
  void setGridVisibility(int row, int column, int edges, OdDb::Visibility visibility);
  OdDb::LineWeight gridLineWeight(int row, int column, OdDb::GridLineType edge) const;
  void setGridLineWeight(int row, int column, int edges, OdDb::LineWeight lineWeight);
  OdCmColor gridColor(int row, int column, OdDb::GridLineType edge) const;
  void setGridColor(int row, int column, int edges, const OdCmColor& color);
  OdDbObjectId gridLinetype(int row, int column, OdDb::GridLineType edge) const;
  void setGridLinetype(int row, int column, int edges, const OdDbObjectId& linetype);
  OdDb::GridLineStyle gridLineStyle(int row, int column, OdDb::GridLineType edge) const;
  void setGridLineStyle(int row, int column, int edges, OdDb::GridLineStyle style);
  double gridDoubleLineSpacing(int row, int column, OdDb::GridLineType edge) const;
  void setGridDoubleLineSpacing(int row, int column, int edges, double spacing);
  // Every edge of every cell of the rows of these kinds (title, header,
  // data by their cell styles).
  void setGridLineWeight(OdDb::LineWeight lineWeight, int edges, int rowTypes);

  // ---- states ----
  int cellState(int row, int column) const;
  void setCellState(int row, int column, int state);
  bool isContentEditable(int row, int column) const;

  // ---- data links ----
  // Binds the range to a data link, replacing the bindings it overlaps.
  // The stand-in has no data adapters: the cells are not filled from the
  // link, so update is accepted and does nothing.
  void setDataLink(const OdCellRange& range, const OdDbObjectId& link, bool update);
  // The link the cell is bound to (null when none) and the bound range
  // holding the cell ((-1, -1, -1, -1) when none).
  bool isLinked(int row, int column) const;
  OdDbObjectId getDataLink(int row, int column) const;
  OdCellRange getDataLinkRange(int row, int column) const;
  // Unbinds the range holding the cell, or every range.
  void removeDataLink(int row, int column);
  void removeDataLink();

  // ---- merges ----
  void mergeCells(const OdCellRange& range);
  void unmergeCells(const OdCellRange& range);
  // Whether the cell lies in a merged block, and the block's bounds.
  bool isMergedCell(int row, int column, int* minRow = nullptr, int* maxRow = nullptr, int* minColumn = nullptr,
                    int* maxColumn = nullptr) const;
  // The merged block of the cell, or the cell alone.
  OdCellRange getMergeRange(int row, int column) const;

  // ---- geometry ----
  // The corners of the cell: top left, top right, bottom left, bottom
  // right, in the break part the row is drawn in; the first cell of a merged
  // block gives the block's corners, its other cells their own. The inner
  // cell leaves out the margins.
  void getCellExtents(int row, int column, bool outerCell, OdGePoint3dArray& points) const;
  // Where the content (content -1: the cell) is attached, as the cell's
  // alignment says, inside the margins.
  OdGePoint3d attachmentPoint(int row, int column, int content = -1) const;

  // ---- breaks ----
  bool isBreakEnabled() const;
  void enableBreak(bool enable);
  // Every part is at most this high (0: no limit).
  double breakHeight() const;
  void setBreakHeight(double height);
  double breakSpacing() const;
  void setBreakSpacing(double spacing);
  // OdDb::TableBreakOption bits.
  int breakOptions() const;
  void setBreakOptions(int options);

  // ---- the whole table ----
  // The other table's rows, columns, cells and merges (and style, unless
  // the options say otherwise).
  void copyFrom(const OdDbTable* source, int copyOptions);
  // Lays the rows out (nothing here: sizes are the caller's).
  void generateLayout();
  // Rebuilds the table's block from its cells.
  void recomputeTableBlock(bool forceUpdate = true);
  // Nothing is sub-selected in the stand-in.
  void clearSubSelection() {}

  OdResult getGeomExtents(OdGeExtents3d& extents) const override;
  OdResult transformBy(const OdGeMatrix3d& transform) override;
  // The table's line, then each cell with content: address, shown text,
  // value type and format.
  void list() const override;
  bool treatAsOdDbBlockRefForExplode() const override { return false; }
  // Copied field contents get fields of their own.
  void addedToDatabase() override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;
  OdResult dwgInFields(OdDbDwgFiler* filer) override;

  // The table's cells and settings (for the library's own use).
  const OdDbTableData& data() const { return *m_data; }

private:
  friend class OdDbTableTemplate;
  OdDbTableData& writableData();
  OdGeVector3d m_direction = OdGeVector3d::kXAxis;
  std::unique_ptr<OdDbTableData> m_data;
};

// The rows of each break part of the table, and the rows repeated at the
// top of every part after the first and at the bottom of every part but the
// last. A table without breaks has one part holding every row.
QVODA_API void oddbGetTableBreakInfo(const OdDbTable* table, std::vector<std::vector<int>>& rowsPerPart,
                                     std::vector<int>& topLabelRows, std::vector<int>& bottomLabelRows);
