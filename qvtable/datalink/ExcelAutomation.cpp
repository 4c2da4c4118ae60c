/*
 * Drives Excel through COM automation to list a workbook's sheets and to read cells with their
 * format into a grid for drawing tables. createTable and refresh follow the same path:
 * readLinkedRange opens the workbook, fills m_grid through readCell and readMergeArea and shuts
 * Excel down again, then fillTable turns the grid into table cells and the grid is dropped. A
 * CExcelAutomation object initialises COM for its lifetime. The free functions do not, so COM has
 * to be initialised on the thread before they start Excel.
 */
#include "datalink/ExcelAutomation.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <new>

#include "host/Strings.h"
#include "mfc/DialogDriver.h"
#include "util/CellRanges.h"
#include "util/DrawingTools.h"
#include "win/Icon.h"

namespace {

constexpr int kNoUnderline = -4142;
constexpr int kLargeTableCells = 2000;

// Converting a double outside the 32-bit range to an integer is undefined, so such values become
// 0. So does a NaN, because both comparisons fail for it.
int32_t colorOf(const QvVariant& value) {
  double number = value.number();
  return number >= -2147483648.0 && number <= 2147483647.0 ? static_cast<int32_t>(number) : 0;
}

}  // namespace

// Failure is reported as an empty dispatch and not as an exception, so callers must test the
// result. Excel runs as a process of its own and has to be ended with quitExcelApplication.
QvDispatch startExcelApplication() {
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(L"Excel.Application", &clsid)))
    return QvDispatch();
  IDispatch* application = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(&application))))
    return QvDispatch();
  return QvDispatch(application);
}

void closeExcelWorkbook(QvDispatch& workbook) {
  if (!workbook)
    return;
  try {
    // The first argument tells Excel to discard changes, so that closing does not stop at a
    // question about saving.
    workbook.call(kExcelClose, {QvVariant::boolean(false), L"", 0});
  } catch (const QvComError&) {
  }
  workbook.release();
}

void quitExcelApplication(QvDispatch& application) {
  if (!application)
    return;
  try {
    application.call(kExcelQuit);
  } catch (const QvComError&) {
  }
  application.release();
}

void TableCmdUtil::setAutomationMessageFilter() {
  QvMessageFilterSettings filter;
  filter.busyDialog = false;
  filter.busyReply = 2;
  filter.notRespondingDialog = true;
  filter.messagePendingDelay = -1;
  CoRegisterMessageFilter(&filter);
}

// Every size starts at 0, which readCell and readMergeArea take as "not measured yet". Both counts
// must be positive, because a negative one would turn into a huge size_t; readLinkedRange ensures
// this before it creates a grid.
SExcelGrid::SExcelGrid(int rowCount, int columnCount)
    : rows(rowCount),
      columns(columnCount),
      cells(static_cast<size_t>(rowCount), std::vector<SExcelCell>(static_cast<size_t>(columnCount))),
      columnWidths(static_cast<size_t>(columnCount), 0.0),
      rowHeights(static_cast<size_t>(rowCount), 0.0) {}

OdString comErrorDescription(HRESULT code) {
  struct Known {
    HRESULT code;
    const wchar_t* text;
  };
  static const Known kKnown[] = {
    {DISP_E_EXCEPTION, L"Exception occurred."},
    {DISP_E_MEMBERNOTFOUND, L"Member not found."},
    {DISP_E_TYPEMISMATCH, L"Type mismatch."},
    {DISP_E_BADINDEX, L"Invalid index."},
    {DISP_E_PARAMNOTFOUND, L"Parameter not found."},
    {DISP_E_BADPARAMCOUNT, L"Invalid number of parameters."},
    {STG_E_FILENOTFOUND, L"The file could not be found."},
    {STG_E_WRITEFAULT, L"A disk error occurred during a write operation."},
    {E_OUTOFMEMORY, L"Not enough memory resources are available to complete this operation."},
    {REGDB_E_CLASSNOTREG, L"Class not registered"},
    {E_FAIL, L"Unspecified error"},
  };
  for (const Known& known : kKnown)
    if (known.code == code)
      return known.text;
  wchar_t text[64];
  // Unsigned, so that masking and comparing work on the plain bits. 0x80040201 has the low part
  // 0x201 and becomes "IDispatch error #1", while 0x80040005 lies below 0x200 and is shown as an
  // unknown error.
  auto value = static_cast<uint32_t>(code);
  // Codes an automation server defines for itself.
  if ((value & 0xFFFF0000u) == 0x80040000u && (value & 0xFFFFu) >= 0x200)
    std::swprintf(text, 64, L"IDispatch error #%d", static_cast<int>((value & 0xFFFFu) - 0x200));
  else
    std::swprintf(text, 64, L"Unknown error 0x%0lX", static_cast<unsigned long>(value));
  return text;
}

bool isExcelAvailable() {
  try {
    CLSID clsid;
    if (FAILED(CLSIDFromProgID(L"Excel.Application", &clsid)))
      return false;
    IUnknown* running = nullptr;
    // An instance that is already running answers the question without starting another one.
    // GetActiveObject hands out a reference, which is released at once.
    if (SUCCEEDED(GetActiveObject(clsid, nullptr, &running)) && running) {
      running->Release();
      return true;
    }
    QvDispatch application = startExcelApplication();
    if (!application)
      return false;
    // This instance was started only for the test, so it is ended again.
    application.call(kExcelQuit);
    return true;
  } catch (...) {
    return false;
  }
}

// Failure shows a message and then throws, so false is never returned. Callers need a catch that
// closes the workbook and quits Excel.
bool openExcelWorkbook(const QvDispatch& application, const OdString& file, QvDispatch& workbook, bool readOnly) {
  try {
    QvDispatch workbooks = application.getObject(kExcelWorkbooks);
    QvVariant missing = QvVariant::missing();
    // Excel takes these arguments by position, the third being the read-only flag. The optional
    // ones are passed as missing so that Excel applies its own defaults.
    workbook = QvDispatch(workbooks.call(kExcelOpen, {file.c_str(), missing, QvVariant::shortInteger(readOnly ? 1 : 0),
                                                 missing, missing, missing, missing, missing, missing, missing,
                                                 missing, missing, missing}));
    return true;
  } catch (const QvComError& error) {
    MessageBoxW(nullptr, comErrorDescription(error.code).c_str(), L"", MB_OK);
    throw QvOpenExcelFailed();
  }
}

// Sheet numbers start at 1. A return of 0 means a number out of range or a failed call, and info
// may then be only partly filled.
int readSheetInfo(const QvDispatch& worksheets, int number, SExcelSheetInfo& info) {
  try {
    if (number < 1 || number > worksheets.get(kExcelCount).integer())
      return 0;
    QvDispatch sheet = worksheets.getObject(kExcelItem, {number});
    info.number = number;
    info.name = sheet.get(kExcelName).text().c_str();
    QvDispatch used = sheet.getObject(kExcelUsedRange);
    // These are the sizes of the used block, not the last used row and column: a sheet filled only
    // in B3:D10 reports 3 columns and 8 rows.
    info.usedColumns = used.getObject(kExcelColumns).get(kExcelCount).integer();
    info.usedRows = used.getObject(kExcelRows).get(kExcelCount).integer();
    return 1;
  } catch (const QvComError&) {
    return 0;
  }
}

bool readExcelSheetList(const OdString& file, std::vector<SExcelSheetInfo>& sheets) {
  QvDispatch application = startExcelApplication();
  if (!application)
    return false;
  QvDispatch workbook;
  try {
    application.put(kExcelVisible, QvVariant::boolean(false));
    openExcelWorkbook(application, file, workbook, true);
    QvDispatch worksheets = workbook.getObject(kExcelWorksheets);
    sheets.clear();
    for (int i = 1; i <= worksheets.get(kExcelCount).integer(); ++i) {
      SExcelSheetInfo info;
      // A sheet that cannot be read is left out, and the listing goes on with the next one.
      if (readSheetInfo(worksheets, i, info))
        sheets.push_back(info);
    }
    // After sorting, the place in the list no longer matches the place in the workbook. The number
    // stored in each entry keeps the latter, and it is what reaches a sheet later.
    std::stable_sort(sheets.begin(), sheets.end(), [](const SExcelSheetInfo& a, const SExcelSheetInfo& b) {
      return qvutCompareString(a.name.c_str(), b.name.c_str()) == 1;
    });
    closeExcelWorkbook(workbook);
    quitExcelApplication(application);
    return true;
  } catch (...) {
    // The workbook is still empty if opening it failed; closing then does nothing, and Excel is
    // quit all the same.
    closeExcelWorkbook(workbook);
    quitExcelApplication(application);
    return false;
  }
}

bool getExcelCellText(const QvDispatch& range, int row, int column, OdString& text) {
  text = range.get(kExcelItem, {row, column}).text().c_str();
  return true;
}

bool setExcelCellText(const QvDispatch& range, int row, int column, const OdString& text) {
  // Positions count from 1 relative to the range. Excel would accept smaller ones and address
  // cells outside it.
  if (row < 1 || column < 1)
    return false;
  try {
    range.put(kExcelItem, text.c_str(), {row, column});
    return true;
  } catch (...) {
    return false;
  }
}

CExcelAutomation::CExcelAutomation(OdDbDatabase* database) : m_database(database) {
  CoInitialize(nullptr);
  TableCmdUtil::setAutomationMessageFilter();
  // readCell starts each cell's font from this one, so attributes that Excel does not supply keep
  // usable values.
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof m_defaultFont, &m_defaultFont);
}

CExcelAutomation::~CExcelAutomation() {
  m_grid.reset();
  CoUninitialize();
}

// Reads the linked cells into m_grid. On success the bounds actually read are stored in info; on
// failure the grid is empty and info is unchanged. The caller drops the grid after use.
int CExcelAutomation::readLinkedRange(SDataLinkInfo& info) {
  int firstRow = info.firstRow, lastRow = info.lastRow, firstColumn = info.firstColumn, lastColumn = info.lastColumn;
  // The number is looked up in info.sheets, so the sheet list has to be loaded beforehand.
  int sheetNumber = info.sheetNumberAt(findSheetByName(info.sheets, info.sheetName));
  bool wholeSheet = info.linkType == SDataLinkInfo::kWholeSheet;
  m_grid.reset();
  QvDispatch application = startExcelApplication();
  if (!application)
    return 0;
  QvDispatch workbook;
  int result = 0;
  int rows = 0, columns = 0;
  try {
    application.put(kExcelVisible, QvVariant::boolean(false));
    openExcelWorkbook(application, info.filePath, workbook, true);
    QvDispatch worksheets = workbook.getObject(kExcelWorksheets);
    SExcelSheetInfo sheetInfo;
    if (!readSheetInfo(worksheets, sheetNumber, sheetInfo))
      throw QvComError{DISP_E_BADINDEX};
    // Measured again from the open workbook, since the sheet may have changed after the bounds in
    // info were set.
    if (wholeSheet) {
      firstRow = 1;
      lastRow = sheetInfo.usedRows;
      firstColumn = 1;
      lastColumn = sheetInfo.usedColumns;
    }
    rows = lastRow - firstRow + 1;
    columns = lastColumn - firstColumn + 1;
    if (sheetInfo.usedRows > 0 && sheetInfo.usedColumns > 0) {
      // Keeps a generous range from producing empty rows: 1000 linked rows on a sheet with 40 used
      // ones are cut to 40.
      rows = std::min(rows, sheetInfo.usedRows);
      columns = std::min(columns, sheetInfo.usedColumns);
    }
    if (rows < 1 || columns < 1 || firstRow < 1 || firstColumn < 1)
      throw QvComError{DISP_E_BADINDEX};
    QvDispatch sheet = worksheets.getObject(kExcelItem, {sheetNumber});
    // The two bases count differently: row 1 of the used range is its own first row, while row 1
    // of the cells is the sheet's. Explicit ranges therefore need the cells, whose positions match
    // the sheet's addresses.
    QvDispatch base = sheet.getObject(wholeSheet ? kExcelUsedRange : kExcelCells);
    // The product is formed in 64 bits so that large ranges cannot overflow. 50 by 40 cells
    // already reach the limit and ask the user; a refusal ends like a failed read.
    if (static_cast<long long>(rows) * columns >= kLargeTableCells && !TableCmdUtil::confirmLargeTable()) {
      result = 0;
    } else {
      // Excel gives widths and heights in points of 1/72 inch, and the screen resolution converts
      // them to pixels: 48 points at 96 dots per inch are 64 pixels.
      HDC screen = GetDC(nullptr);
      m_resolutionX = GetDeviceCaps(screen, LOGPIXELSX);
      m_resolutionY = GetDeviceCaps(screen, LOGPIXELSY);
      ReleaseDC(nullptr, screen);
      m_grid.reset(new SExcelGrid(rows, columns));
      result = 1;
      // Cells that an earlier merge covers are no longer marked unread and are skipped, so only
      // the merge's first cell is read in full.
      for (int i = 0; i < rows && result; ++i)
        for (int j = 0; j < columns && result; ++j)
          if (m_grid->cells[static_cast<size_t>(i)][static_cast<size_t>(j)].state == SExcelCell::kUnread &&
              !readCell(base, i, j, firstRow, firstColumn))
            result = 0;
    }
  } catch (...) {
    result = 0;
  }
  // Reached after success, refusal and exception alike, so that no hidden Excel process stays
  // behind.
  closeExcelWorkbook(workbook);
  quitExcelApplication(application);
  if (!result) {
    m_grid.reset();
    return 0;
  }
  info.firstRow = firstRow;
  // Computed from the row count because that may have been cut: a first row of 5 with 10 rows ends
  // at 14.
  info.lastRow = firstRow + rows - 1;
  info.firstColumn = firstColumn;
  info.lastColumn = firstColumn + columns - 1;
  return 1;
}

bool CExcelAutomation::readCell(const QvDispatch& base, int row, int column, int rowOffset, int columnOffset) {
  SExcelGrid& grid = *m_grid;
  auto r = static_cast<size_t>(row), c = static_cast<size_t>(column);
  // row and column are grid positions from 0 and the offsets are the first sheet position from 1,
  // so grid row 2 of a range starting at row 5 is item 7.
  QvDispatch cell = base.getObject(kExcelItem, {row + rowOffset, column + columnOffset});
  QvDispatch interior = cell.getObject(kExcelInterior);
  SExcelCell& read = grid.cells[r][c];
  read.state = SExcelCell::kRead;
  // The text as Excel displays it, with the number format applied, and not the underlying value.
  read.text = cell.get(kExcelText).text().c_str();
  // Widths come from the first row, heights from the first column.
  if (row == 0 && grid.columnWidths[c] == 0)
    grid.columnWidths[c] = m_resolutionX * cell.get(kExcelWidth).number() / 72;
  if (column == 0 && grid.rowHeights[r] == 0)
    grid.rowHeights[r] = m_resolutionY * cell.get(kExcelHeight).number() / 72;
  read.horizontal = cell.get(kExcelHorizontalAlignment).integer();
  read.vertical = cell.get(kExcelVerticalAlignment).integer();
  read.font = m_defaultFont;
  QvDispatch font = cell.getObject(kExcelFont);
  read.textColor = colorOf(font.get(kExcelColor));
  read.fillColor = colorOf(interior.get(kExcelColor));
  if (font.get(kExcelBold).flag())
    read.font.lfWeight += 400;
  read.font.lfItalic = font.get(kExcelItalic).flag() ? 1 : 0;
  std::wstring face = font.get(kExcelName).text();
  if (!face.empty()) {
    // wcsncpy writes no terminator when it cuts a long name, so the last character is set by hand.
    std::wcsncpy(read.font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    read.font.lfFaceName[LF_FACESIZE - 1] = L'\0';
  }
  double size = font.get(kExcelSize).number();
  // A zero or implausible size keeps the default height, and the limits keep the cast in range. A
  // negative lfHeight asks for the character height, so size 11 is stored as -11.
  if (size != 0 && size > -1e6 && size < 1e6)
    read.font.lfHeight = -static_cast<LONG>(size);
  read.font.lfStrikeOut = font.get(kExcelStrikethrough).flag() ? 1 : 0;
  // Excel reports a style and not a flag, so every style other than "none", a double line
  // included, counts as underlined.
  read.font.lfUnderline = font.get(kExcelUnderline).integer() != kNoUnderline ? 1 : 0;
  if (!readMergeArea(cell, row, column))
    return false;
  int orientation = cell.get(kExcelOrientation).integer();
  // Excel returns either one of its named constants, for horizontal, upward or downward text, or
  // an angle in degrees. Negative angles are turned into positive ones: -45 becomes 315.
  switch (orientation) {
  case -4128: read.rotation = 0; break;
  case -4171: read.rotation = 90; break;
  case -4170: read.rotation = -90; break;
  default: read.rotation = orientation < 0 ? orientation + 360 : orientation; break;
  }
  return true;
}

// Records the merge that starts at this cell and marks the cells it covers. For an unmerged cell
// the area is the cell itself, so the span is 1 by 1 and nothing is marked.
bool CExcelAutomation::readMergeArea(const QvDispatch& cell, int row, int column) {
  SExcelGrid& grid = *m_grid;
  QvDispatch area = cell.getObject(kExcelMergeArea);
  int spanRows = area.getObject(kExcelRows).get(kExcelCount).integer();
  int spanColumns = area.getObject(kExcelColumns).get(kExcelCount).integer();
  SExcelCell& anchor = grid.cells[static_cast<size_t>(row)][static_cast<size_t>(column)];
  anchor.span[0] = spanRows;
  anchor.span[1] = spanColumns;
  for (int a = 0; a < spanRows; ++a)
    for (int b = 0; b < spanColumns; ++b) {
      if (a == 0 && b == 0)
        continue;
      // A merge reaching beyond the linked range fails the whole read.
      if (row + a >= grid.rows || column + b >= grid.columns)
        return false;
      auto r = static_cast<size_t>(row + a), c = static_cast<size_t>(column + b);
      SExcelCell& covered = grid.cells[r][c];
      // In a covered cell, span holds the position of the merge's first cell and not a size. For a
      // merge of 2 rows by 3 columns at row 4, column 1, the first cell has 2 and 3 and the other
      // five have 4 and 1.
      covered.span[0] = row;
      covered.span[1] = column;
      // readCell never visits covered cells, so their sizes are taken here. Otherwise a merge
      // across the first row would leave the columns under it without a width.
      if (grid.columnWidths[c] == 0 || grid.rowHeights[r] == 0) {
        QvDispatch item = area.getObject(kExcelItem, {a + 1, b + 1});
        if (grid.columnWidths[c] == 0)
          grid.columnWidths[c] = m_resolutionX * item.get(kExcelWidth).number() / 72;
        if (grid.rowHeights[r] == 0)
          grid.rowHeights[r] = m_resolutionY * item.get(kExcelHeight).number() / 72;
      }
      covered.state = a == 0 ? SExcelCell::kCoveredRight : b == 0 ? SExcelCell::kCoveredBelow : SExcelCell::kCoveredInside;
    }
  return true;
}

// On success the new table passes to the caller; on failure it is deleted and the pointer is null
// again.
int CExcelAutomation::createTable(const SDataLinkInfo& info, OdDbTable*& table) {
  table = nullptr;
  if (!info.isReady())
    return 0;
  // A copy, because readLinkedRange writes the bounds it resolved into its argument.
  SDataLinkInfo read = info;
  if (!readLinkedRange(read))
    return 0;
  int result = 0;
  try {
    table = new OdDbTable;
    result = fillTable(m_grid.get(), table, false, OdCellRange(-1, -1, -1, -1), info.linkId, false);
  } catch (...) {
    result = 0;
  }
  m_grid.reset();
  if (!result) {
    delete table;
    table = nullptr;
  }
  return result;
}

int CExcelAutomation::refresh(const SDataLinkInfo& info, const OdCellRange& range, OdDbTable* table, bool keepFormat) {
  if (!info.isReady() || !table || range.topRow < 0 || range.leftColumn < 0 || range.bottomRow < 0 ||
      range.rightColumn < 0)
    return 0;
  SDataLinkInfo read = info;
  if (!readLinkedRange(read))
    return 0;
  int result = 0;
  try {
    // Done only once the workbook has been read, so a failed read leaves the locks of the table's
    // cells as they were. It must precede fillTable, which writes into these cells.
    TableCmdUtil::unlockCellRange(table, range);
    result = fillTable(m_grid.get(), table, true, range, info.linkId, keepFormat);
  } catch (...) {
    result = 0;
  }
  // The cells are in the table by now, and dropping the grid keeps the next read from meeting old
  // data.
  m_grid.reset();
  return result;
}

int CExcelAutomation::updateTableRange(const SDataLinkInfo& info, const OdCellRange& range, OdDbTable* table) {
  return refresh(info, range, table, false);
}

// The variant SDataLinkInfo::updateTable uses; it differs from updateTableRange only in the
// keepFormat flag that refresh hands to fillTable.
int CExcelAutomation::updateTableRangeFormatted(const SDataLinkInfo& info, const OdCellRange& range,
                                                OdDbTable* table) {
  return refresh(info, range, table, true);
}
