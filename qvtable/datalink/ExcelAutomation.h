// The table module's bridge to the spreadsheet program through late-bound
// automation: the sheet list of a workbook, one linked range read with its
// values and formatting into a cell grid, single cell texts read and
// written, and the tables made or refreshed from a link.
#pragma once
#include <memory>
#include <vector>

#include "com/Dispatch.h"
#include "datalink/DataLinkInfo.h"
#include "oda/DbTable.h"
#include "win/Gdi.h"

class OdDbDatabase;
class OdDbEntity;

// One cell of a range as read.
struct SExcelCell {
  enum State : uint16_t { kUnread = 0, kCoveredBelow = 1, kCoveredRight = 2, kCoveredInside = 3, kRead = 4,
                          kDropped = 8 };
  double widthFactor = 1.0;
  double width = 0, height = 0;  // over the whole merge span
  int textColor = 0, fillColor = 0;
  LOGFONTW font{};
  OdString text;
  // The text already holds MText codes (wrapping put paragraph codes in).
  bool textIsMText = false;
  // A read cell: the rows and columns of its merge area; a covered one:
  // the grid row and column of the area's top left cell.
  int span[2] = {-1, -1};
  uint16_t state = kUnread;
  int horizontal = 0, vertical = 0;
  int rotation = 0;  // degrees
};

struct SExcelGrid {
  SExcelGrid(int rowCount, int columnCount);
  int rows, columns;
  std::vector<std::vector<SExcelCell>> cells;
  // Pixels of the drawing view while reading; drawing units after fitting.
  std::vector<double> columnWidths, rowHeights;
};

struct SMergedRange {
  int firstRow, lastRow, firstColumn, lastColumn;  // grid positions from 0
};

// Member ids of the spreadsheet program's automation interface.
enum ExcelDispatchId : DISPID {
  kExcelColor = 99, kExcelBold = 96, kExcelItalic = 101, kExcelSize = 104, kExcelStrikethrough = 105,
  kExcelUnderline = 106, kExcelName = 110, kExcelCount = 118, kExcelWidth = 122, kExcelHeight = 123,
  kExcelInterior = 129, kExcelOrientation = 134, kExcelHorizontalAlignment = 136, kExcelVerticalAlignment = 137,
  kExcelText = 138, kExcelFont = 146, kExcelItem = 170, kExcelCells = 238, kExcelColumns = 241, kExcelRows = 258,
  kExcelClose = 277, kExcelSaveAs = 284, kExcelProtectContents = 292, kExcelProtectDrawingObjects = 293,
  kExcelProtectScenarios = 294, kExcelSaved = 298, kExcelQuit = 302, kExcelDisplayAlerts = 343,
  kExcelUsedRange = 412, kExcelWorksheets = 494, kExcelVisible = 558, kExcelWorkbooks = 572, kExcelOpen = 682,
  kExcelProtectionMode = 1159, kExcelMergeArea = 1385,
};

// A new instance of the spreadsheet program; empty when it cannot start.
QvDispatch startExcelApplication();
// Closing the workbook unsaved and quitting the program, on every way
// out; their errors change nothing.
void closeExcelWorkbook(QvDispatch& workbook);
void quitExcelApplication(QvDispatch& application);

namespace TableCmdUtil {
// The thread's message filter for automation: no busy dialog while the
// spreadsheet program works, calls retried instead.
void setAutomationMessageFilter();
}  // namespace TableCmdUtil

// Whether the spreadsheet program can be reached: a running instance, or
// one that starts (and is quit again).
bool isExcelAvailable();
// The workbook's sheets, sorted by name as the host orders names; each
// keeps its position in the workbook. False when the program does not
// start or the workbook does not open.
bool readExcelSheetList(const OdString& file, std::vector<SExcelSheetInfo>& sheets);
// 1 with the entry of the 1-based sheet number, 0 outside the workbook
// or on an automation error.
int readSheetInfo(const QvDispatch& worksheets, int number, SExcelSheetInfo& info);
// Opens the workbook; on failure tells the user the error and raises
// QvOpenExcelFailed.
bool openExcelWorkbook(const QvDispatch& application, const OdString& file, QvDispatch& workbook, bool readOnly);
struct QvOpenExcelFailed {};
// The text of the cell at the 1-based row and column of the range.
bool getExcelCellText(const QvDispatch& range, int row, int column, OdString& text);
bool setExcelCellText(const QvDispatch& range, int row, int column, const OdString& text);
// The standard description of an automation error code.
OdString comErrorDescription(HRESULT code);

class CExcelAutomation {
public:
  explicit CExcelAutomation(OdDbDatabase* database);
  ~CExcelAutomation();
  CExcelAutomation(const CExcelAutomation&) = delete;
  CExcelAutomation& operator=(const CExcelAutomation&) = delete;

  // A new table outside any database, filled from the link's range; 1 on
  // success, 0 (and table null) otherwise.
  int createTable(const SDataLinkInfo& info, OdDbTable*& table);
  // Refresh a linked range of a table open for write with every cell
  // formatted from the spreadsheet, or keeping the table's formatting of
  // the cells inside the previous range.
  int updateTableRange(const SDataLinkInfo& info, const OdCellRange& range, OdDbTable* table);
  int updateTableRangeFormatted(const SDataLinkInfo& info, const OdCellRange& range, OdDbTable* table);
  // Reads the link's range into the grid; the bounds actually read are
  // written back into info. 1 on success.
  int readLinkedRange(SDataLinkInfo& info);

  // Filling a table from the grid (see TableFromCells.cpp).
  int fillTable(SExcelGrid* grid, OdDbTable* table, bool updateMode, const OdCellRange& previous,
                const OdDbObjectId& linkId, bool keepFormat);
  bool computeCellGeometry(SExcelGrid& grid, int row, int column);
  void collectMergedRange(int row, int column, const SExcelGrid& grid);

  const SExcelGrid* grid() const { return m_grid.get(); }
  const std::vector<SMergedRange>& mergedRanges() const { return m_merged; }

private:
  int refresh(const SDataLinkInfo& info, const OdCellRange& range, OdDbTable* table, bool keepFormat);
  bool readCell(const QvDispatch& base, int row, int column, int rowOffset, int columnOffset);
  bool readMergeArea(const QvDispatch& cell, int row, int column);

  std::unique_ptr<SExcelGrid> m_grid;
  LOGFONTW m_defaultFont{};
  int m_resolutionX = 96, m_resolutionY = 96;
  OdDbDatabase* m_database;
  std::vector<SMergedRange> m_merged;
};

// Text fitting and cell formatting of the fill.
void fitGridToText(SExcelGrid& grid);
void wrapCellText(SExcelCell& cell, HDC dc, double availableWidth, double availableHeight, int zeroRows,
                  SExcelGrid& grid, int row);
void applyCellFormat(const SExcelCell& cell, OdDbTable* table, int row, int column);
OdString buildCellMText(const OdString& text, const SExcelCell& cell);
