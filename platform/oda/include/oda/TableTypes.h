// The vocabulary of tables and table styles: cell ranges, alignments,
// contents, the properties a cell may override and the edges of its grid.
#pragma once
#include <cstdint>

// Rows and columns from 0; a bottom row or right column of -1 stands for
// the single cell at the top left.
struct OdCellRange {
  OdCellRange() = default;
  OdCellRange(int32_t top, int32_t left, int32_t bottom, int32_t right)
      : topRow(top), leftColumn(left), bottomRow(bottom), rightColumn(right) {}
  bool operator==(const OdCellRange& other) const {
    return topRow == other.topRow && leftColumn == other.leftColumn && bottomRow == other.bottomRow &&
           rightColumn == other.rightColumn;
  }
  bool operator!=(const OdCellRange& other) const { return !(*this == other); }

  int32_t topRow = -1;
  int32_t leftColumn = -1;
  int32_t bottomRow = -1;
  int32_t rightColumn = -1;
};

namespace OdDb {

// Rows follow each other downwards (top to bottom) or upwards.
enum FlowDirection : int32_t { kTtoB = 0, kBtoT = 1 };

enum CellAlignment : int32_t {
  kTopLeft = 1, kTopCenter = 2, kTopRight = 3, kMiddleLeft = 4, kMiddleCenter = 5, kMiddleRight = 6,
  kBottomLeft = 7, kBottomCenter = 8, kBottomRight = 9
};

// Cell states are plain bits that commands set; the table itself reads only
// the two content locks (a locked cell's content cannot be edited).
enum CellState : int32_t { kCellStateNone = 0, kCellStateContentLocked = 1, kCellStateContentReadOnly = 2 };

enum CellContentType : int32_t {
  kCellContentTypeUnknown = 0, kCellContentTypeValue = 1, kCellContentTypeField = 2, kCellContentTypeBlock = 4
};

enum CellContentLayout : int32_t {
  kCellContentLayoutFlow = 1, kCellContentLayoutStackedHorizontal = 2, kCellContentLayoutStackedVertical = 4
};

// What a content or cell holds of its own rather than from its cell style.
enum CellProperty : int32_t {
  kCellPropInvalid = 0,
  kCellPropDataType = 0x1,
  kCellPropDataFormat = 0x2,
  kCellPropRotation = 0x4,
  kCellPropScale = 0x8,
  kCellPropAlignment = 0x10,
  kCellPropContentColor = 0x20,
  kCellPropTextStyle = 0x40,
  kCellPropTextHeight = 0x80,
  kCellPropAutoScale = 0x100,
  kCellPropBackgroundColor = 0x200,
  kCellPropMarginLeft = 0x400,
  kCellPropMarginTop = 0x800,
  kCellPropMarginRight = 0x1000,
  kCellPropMarginBottom = 0x2000,
  kCellPropContentLayout = 0x4000,
  kCellPropMarginHorzSpacing = 0x8000,
  kCellPropMarginVertSpacing = 0x10000
};

enum CellMargin : int32_t {
  kCellMarginTop = 0x1, kCellMarginLeft = 0x2, kCellMarginBottom = 0x4, kCellMarginRight = 0x8,
  kCellMarginHorzSpacing = 0x10, kCellMarginVertSpacing = 0x20
};

// The edges of a cell (top, bottom, left, right) and, for styles, the
// lines inside merged cells. Several may be or-ed together.
enum GridLineType : int32_t {
  kInvalidGridLine = 0, kHorzTop = 1, kHorzInside = 2, kHorzBottom = 4, kVertLeft = 8, kVertInside = 16,
  kVertRight = 32, kAllGridLines = 63
};

// What an edge holds of its own.
enum GridProperty : int32_t {
  kGridPropInvalid = 0, kGridPropLineStyle = 0x1, kGridPropLineWeight = 0x2, kGridPropLinetype = 0x4,
  kGridPropColor = 0x8, kGridPropVisibility = 0x10, kGridPropDoubleLineSpacing = 0x20, kGridPropAll = 0x3F
};

enum GridLineStyle : int32_t { kGridLineStyleSingle = 1, kGridLineStyleDouble = 2 };

enum CellClass : int32_t { kCellClassNone = 0, kCellClassLabel = 1, kCellClassData = 2 };

enum RowType : int32_t { kUnknownRow = 0, kDataRow = 1, kTitleRow = 2, kHeaderRow = 4, kAllRowTypes = 7 };

enum TableBreakOption : int32_t {
  kTableBreakNone = 0, kTableBreakEnableBreaking = 0x1, kTableBreakRepeatTopLabels = 0x2,
  kTableBreakRepeatBottomLabels = 0x4
};

// What copying a table (from a starting table, or another table) leaves
// out or changes.
enum TableCopyOption : int32_t {
  kTableCopyNone = 0,
  kTableCopySkipField = 0x8,
  kTableCopySkipFormula = 0x10,
  kTableCopySkipBlock = 0x20,
  kTableCopySkipDataLink = 0x40,
  kTableCopySkipLabelCell = 0x80,
  kTableCopySkipDataCell = 0x100,
  kTableCopySkipCellStyle = 0x400,
  kTableCopyConvertFormatToOverrides = 0x800
};

}  // namespace OdDb
