// What the table insertion commands share: the size of a new table, the
// per-document answer to the large-table question, the grid rules a new
// table is laid out by, and the preview table of a style.
#pragma once
#include <memory>

#include "cells/TableSettings.h"
#include "host/DataManager.h"
#include "oda/DbTable.h"

struct STableSizeData {
  int32_t autoFlags = 0;  // 1: the columns follow the window, 2: the data rows do
  int32_t columns = 2;
  double columnWidth = 63.5;
  int32_t dataRows = 3;  // the table has two rows more: title and header
  int32_t rowHeightLines = 1;
};

// The table commands' record of a drawing: its last answer to the large
// table question (text 10229, "Y", at first).
struct STableCmdData {
  STableCmdData();
  OdString largeTableAnswer;
};

// The records of the open drawings, made when the module loads.
QvApDataManager<STableCmdData>& tableCmdData();

// The row styles of a new table: "_TITLE", "_HEADER", "_DATA" (or the three
// given names, from their shown texts), for rows 0 to rows - 1 of the
// table.
void applyNewTableRowStyles(OdDbTable* table, int rows, const OdString& first = L"_TITLE",
                            const OdString& second = L"_HEADER", const OdString& others = L"_DATA");
// Every row as high as lines of text of its cell style need.
void applyEstimatedRowHeights(OdDbTable* table, TableCellUtil::TableStyleNameMap& styles, int lines);
// The UCS's X axis as direction, its Z axis as normal (world vectors).
void placeInUcs(OdDbTable* table);

// The preview table of a table style (for the Insert Table dialog and the
// data-extraction wizard).
struct STablePreview {
  ~STablePreview();
  // A new ten by three table with the style (nothing when the style does
  // not open).
  void buildFromStyle();
  void applyStyle(const OdDbTableStyle* style);
  // Empties every cell and lays the table out again.
  void clearContents();

  OdString firstRowStyle = L"_TITLE";
  OdString secondRowStyle = L"_HEADER";
  OdString otherRowStyle = L"_DATA";
  OdDbTable* table = nullptr;
  OdDbObjectId tableStyleId;
  bool ownsTable = true;
};

// QTEXTMODE back to 1 when it was, else 0.
void restoreQTextMode(const bool* wasOne);
