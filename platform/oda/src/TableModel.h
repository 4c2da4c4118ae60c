// The records behind tables, table styles and starting tables: cell
// styles, cells with their contents and overrides, rows and columns.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "oda/CmColor.h"
#include "oda/DbEntity.h"
#include "oda/TableTypes.h"
#include "oda/Value.h"

// The edges in the order a cell and a style keep them.
enum OdTableEdgeIndex { kEdgeTop = 0, kEdgeRight = 1, kEdgeBottom = 2, kEdgeLeft = 3 };
// The style's edge kinds: the cell edges, then the lines inside merges.
constexpr int kStyleEdgeCount = 6;

// The style edge index of one grid line type, -1 for none or several.
int odStyleEdgeIndex(OdDb::GridLineType edge);
// The cell edge index of one grid line type (top, right, bottom, left), -1
// for others.
int odCellEdgeIndex(OdDb::GridLineType edge);
// The margin's index (top, left, bottom, right, horizontal and vertical
// spacing), -1 for none.
int odMarginIndex(OdDb::CellMargin margin);
OdDb::CellProperty odMarginProperty(OdDb::CellMargin margin);

struct OdTableGridEdge {
  OdDb::GridLineStyle style = OdDb::kGridLineStyleSingle;
  OdDb::LineWeight lineWeight = OdDb::kLnWtByBlock;
  OdDbObjectId linetype;
  OdCmColor color{0};
  OdDb::Visibility visibility = OdDb::kVisible;
  double spacing = 0;
};

// What a content shows, of its own or its cell's or its cell style's.
struct OdTableContentFormat {
  OdValue::DataType dataType = OdValue::kGeneral;
  OdValue::UnitType unitType = OdValue::kUnitless;
  OdString format;
  double rotation = 0;
  double scale = 1;
  bool autoScale = false;
  OdCmColor color{0};
  OdDbObjectId textStyle;
  double textHeight = 4.5;
};

struct OdTableCellFormat {
  OdTableContentFormat content;
  OdDb::CellAlignment alignment = OdDb::kTopCenter;
  OdCmColor background{257};
  std::array<double, 6> margins{{1.5, 1.5, 1.5, 1.5, 1.5, 1.5}};
  OdDb::CellContentLayout layout = OdDb::kCellContentLayoutFlow;
};

struct OdTableCellStyle {
  OdString name;
  OdDb::CellClass cellClass = OdDb::kCellClassData;
  OdTableCellFormat format;
  bool mergeAll = false;
  std::array<OdTableGridEdge, kStyleEdgeCount> edges;
};

// A field a content will own once its table is in a database: what the
// copied field was.
struct OdTablePendingField {
  OdString code;  // with the children's codes in place
  bool textField = false;
  OdString format;
  int evaluationOption = 63;
  std::vector<OdDbObjectId> objectIds;
  OdValue value;
  OdString text;
};

struct OdTableContent {
  OdTableContent() = default;
  OdTableContent(const OdTableContent& other) { *this = other; }
  OdTableContent& operator=(const OdTableContent& other);
  OdTableContent(OdTableContent&&) = default;
  OdTableContent& operator=(OdTableContent&&) = default;

  OdDb::CellContentType type = OdDb::kCellContentTypeValue;
  OdValue value;
  OdDbObjectId field;
  OdDbObjectId block;
  uint32_t overrides = 0;
  std::unique_ptr<OdTableContentFormat> format;  // set once something is overridden
  std::shared_ptr<const OdTablePendingField> pending;  // a field content of a table in no database
};

struct OdTableEdge {
  uint32_t overrides = 0;  // OdDb::GridProperty bits
  OdTableGridEdge edge;
};

struct OdTableCell {
  OdTableCell() = default;
  OdTableCell(const OdTableCell& other) { *this = other; }
  OdTableCell& operator=(const OdTableCell& other);
  OdTableCell(OdTableCell&&) = default;
  OdTableCell& operator=(OdTableCell&&) = default;

  OdString style;
  int32_t state = 0;
  uint32_t overrides = 0;  // OdDb::CellProperty bits of the cell
  std::unique_ptr<OdTableCellFormat> format;  // set once something is overridden
  std::unique_ptr<std::array<OdTableEdge, 4>> edges;  // top, right, bottom, left
  std::vector<OdTableContent> contents;
};

struct OdTableLine {
  double size = 0;
  OdString style;
  int8_t mergeAll = -1;  // -1: as the line's cell style has it
};

// A range of cells bound to a data link.
struct OdTableLinkBinding {
  OdCellRange range;
  OdDbObjectId link;
};

struct OdDbTableData {
  std::vector<OdTableLine> rows, columns;
  std::vector<OdTableCell> cells;  // row by row
  std::vector<OdCellRange> merges;
  std::vector<OdTableLinkBinding> links;
  OdDbObjectId style;
  OdDb::FlowDirection flow = OdDb::kTtoB;
  bool breakEnabled = false;
  double breakHeight = 0;
  double breakSpacing = 10;
  int breakOptions = OdDb::kTableBreakRepeatTopLabels;

  int numRows() const { return static_cast<int>(rows.size()); }
  int numColumns() const { return static_cast<int>(columns.size()); }
  bool isCell(int row, int column) const { return row >= 0 && column >= 0 && row < numRows() && column < numColumns(); }
  OdTableCell& cell(int row, int column) { return cells[static_cast<size_t>(row) * columns.size() + column]; }
  const OdTableCell& cell(int row, int column) const {
    return cells[static_cast<size_t>(row) * columns.size() + column];
  }
  // The merged block holding the cell, or null.
  const OdCellRange* mergeAt(int row, int column) const;
  // The binding holding the cell, or null.
  const OdTableLinkBinding* linkAt(int row, int column) const;

  void dwgOut(OdDbDwgFiler* filer) const;
  void dwgIn(OdDbDwgFiler* filer);

private:
  OdCellRange readRange(OdDbDwgFiler* filer) const;
};

void odWriteCellStyle(OdDbDwgFiler* filer, const OdTableCellStyle& style);
void odReadCellStyle(OdDbDwgFiler* filer, OdTableCellStyle& style);
// The three built-in cell styles of a new table style.
std::vector<OdTableCellStyle> odBuiltinCellStyles();
