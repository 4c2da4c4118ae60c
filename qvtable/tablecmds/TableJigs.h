// Placing a new table by dragging: at an insertion point, or filling a
// window between two corners (a sketch of the table follows the first
// corner, a grid of the counts to come the second), or a copy of a style's
// starting table at a point.
#pragma once
#include "cells/TableSettings.h"
#include "host/EdJig.h"
#include "tablecmds/InsertModel.h"

// The sketch of a three-column table under the first corner of a window:
// a title row, two header cells and one data cell.
class CTableShadow : public OdDbEntity {
public:
  bool subWorldDraw(OdGiWorldDraw* draw) const override;

  TableCellUtil::TableStyleNameMap* styleNames = nullptr;
  OdGePoint3d firstCorner;
  double columnWidth = 0;
  int32_t rowHeightLines = 1;
  bool topToBottom = true;
};

// The grid a window would fill the table with, while its second corner is
// dragged: the outline, the row lines and the column lines.
class CTableAssist : public OdDbEntity {
public:
  // False (nothing drawn) without a table of three rows and a column.
  bool subWorldDraw(OdGiWorldDraw* draw) const override;

  OdGePoint3d firstCorner, secondCorner;
  OdDbTable* table = nullptr;
};

class CJigImp : public QvEdJig {
public:
  DragStatus sampler() override { return kNormal; }
  bool update() override { return true; }
  // The table, or nothing while its layer is off.
  OdDbEntity* entity() const override;

  OdDbTable* table = nullptr;  // not owned
  int32_t placement = 0;       // 0 a point, 1 a window, -1 a starting table
  TableCellUtil::TableStyleNameMap styleNames;
};

class CsubTableJig : public CJigImp {
public:
  CsubTableJig();
  CsubTableJig(OdDbTable* placed, int32_t how, const STableSizeData& sizeData);

  DragStatus sampler() override;
  bool update() override;
  OdDbEntity* entity() const override;
  // The table's size, row styles and row heights for the placement and
  // phase.
  void layoutTable();
  virtual void applyRowStyles();

  OdGePoint3d insertionPoint, firstCorner, secondCorner;
  int32_t phase = 0;  // 0 the first corner, 1 the second
  STableSizeData size;
  CTableShadow shadow;
  CTableAssist assist;
  bool acceptNullResponse = false;
  bool noKeywords = false;
  double minimumHeight = 0;
  double widthAtFirstCorner = 0;
};

// The jig of TABLE: the row styles come from the Insert Table dialog.
class CTableJig : public CsubTableJig {
public:
  using CsubTableJig::CsubTableJig;
  void applyRowStyles() override;

  OdString firstRowStyle = L"_TITLE";
  OdString secondRowStyle = L"_HEADER";
  OdString otherRowStyle = L"_DATA";
};

class CsubTableJigInsertTemplate : public CJigImp {
public:
  CsubTableJigInsertTemplate() { placement = -1; }
  DragStatus sampler() override;
  // Places the table, then appends the rows and columns asked for.
  bool update() override;

  OdGePoint3d insertionPoint;
  int32_t extraRows = 0;
  int32_t extraColumns = 0;
  int32_t pendingInserts = 0;  // 1 rows to append, 2 columns
  double newColumnWidth = 0;   // 0: as wide as the last column
  double newRowHeight = 0;     // 0: as high as the last row
};

class CTableJigInsertTemplate : public CsubTableJigInsertTemplate {};

// A table made from a data link, placed by its insertion point only.
class CsubTableJigInsertExcelDataLink : public CJigImp {
public:
  DragStatus sampler() override;
  bool update() override;

  OdGePoint3d insertionPoint;
};

class CTableJigInsertExcelData : public CsubTableJigInsertExcelDataLink {};

// Prompts for the insertion point and drags; on a point the table is
// appended to the current space and closed. The new id, or null.
void dragInsertTable(CJigImp& jig, OdDbObjectId& id);
// Drags until a point or a cancel: a point appends and closes the table
// (its id in id); a cancel deletes it. Null id without a table.
void dragDataLinkTable(CsubTableJigInsertExcelDataLink& jig, OdDbObjectId& id);
// The two corners of a window; a count that follows the window adds the
// rows and columns the window holds. A window asking for more than a table
// holds is refused (-5001, nothing appended). The drag status (5100 when
// the table was appended; -5002 cancelled).
int dragTableWindow(CsubTableJig& jig, OdDbObjectId& id);
// Step 3 of the window: the rows and columns the window asks for; false
// (table unchanged) when the last row or column has no size or the table
// would hold more than it can.
bool fillTableWindow(OdDbTable* table, double dx, double dy);
