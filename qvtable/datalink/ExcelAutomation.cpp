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

// Member ids of the spreadsheet program's automation interface.
enum : DISPID {
  kColor = 99, kBold = 96, kItalic = 101, kSize = 104, kStrikethrough = 105, kUnderline = 106, kName = 110,
  kCount = 118, kWidth = 122, kHeight = 123, kInterior = 129, kOrientation = 134, kHorizontalAlignment = 136,
  kVerticalAlignment = 137, kText = 138, kFont = 146, kItem = 170, kCells = 238, kColumns = 241, kRows = 258,
  kClose = 277, kQuit = 302, kUsedRange = 412, kWorksheets = 494, kVisible = 558, kWorkbooks = 572, kOpen = 682,
  kMergeArea = 1385,
};

constexpr int kNoUnderline = -4142;
constexpr int kLargeTableCells = 2000;

QvDispatch startApplication() {
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(L"Excel.Application", &clsid)))
    return QvDispatch();
  IDispatch* application = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(&application))))
    return QvDispatch();
  return QvDispatch(application);
}

// Closing and quitting on every way out; errors here change nothing.
void closeWorkbook(QvDispatch& workbook) {
  if (!workbook)
    return;
  try {
    workbook.call(kClose, {QvVariant::boolean(false), L"", 0});
  } catch (const QvComError&) {
  }
  workbook.release();
}

void quitApplication(QvDispatch& application) {
  if (!application)
    return;
  try {
    application.call(kQuit);
  } catch (const QvComError&) {
  }
  application.release();
}

int32_t colorOf(const QvVariant& value) {
  double number = value.number();
  return number >= -2147483648.0 && number <= 2147483647.0 ? static_cast<int32_t>(number) : 0;
}

}  // namespace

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
    if (SUCCEEDED(GetActiveObject(clsid, nullptr, &running)) && running) {
      running->Release();
      return true;
    }
    QvDispatch application = startApplication();
    if (!application)
      return false;
    application.call(kQuit);
    return true;
  } catch (...) {
    return false;
  }
}

bool openExcelWorkbook(const QvDispatch& application, const OdString& file, QvDispatch& workbook, bool readOnly) {
  try {
    QvDispatch workbooks = application.getObject(kWorkbooks);
    QvVariant missing = QvVariant::missing();
    workbook = QvDispatch(workbooks.call(kOpen, {file.c_str(), missing, QvVariant::shortInteger(readOnly ? 1 : 0),
                                                 missing, missing, missing, missing, missing, missing, missing,
                                                 missing, missing, missing}));
    return true;
  } catch (const QvComError& error) {
    MessageBoxW(nullptr, comErrorDescription(error.code).c_str(), L"", MB_OK);
    throw QvOpenExcelFailed();
  }
}

int readSheetInfo(const QvDispatch& worksheets, int number, SExcelSheetInfo& info) {
  try {
    if (number < 1 || number > worksheets.get(kCount).integer())
      return 0;
    QvDispatch sheet = worksheets.getObject(kItem, {number});
    info.number = number;
    info.name = sheet.get(kName).text().c_str();
    QvDispatch used = sheet.getObject(kUsedRange);
    info.usedColumns = used.getObject(kColumns).get(kCount).integer();
    info.usedRows = used.getObject(kRows).get(kCount).integer();
    return 1;
  } catch (const QvComError&) {
    return 0;
  }
}

bool readExcelSheetList(const OdString& file, std::vector<SExcelSheetInfo>& sheets) {
  QvDispatch application = startApplication();
  if (!application)
    return false;
  QvDispatch workbook;
  try {
    application.put(kVisible, QvVariant::boolean(false));
    openExcelWorkbook(application, file, workbook, true);
    QvDispatch worksheets = workbook.getObject(kWorksheets);
    sheets.clear();
    for (int i = 1; i <= worksheets.get(kCount).integer(); ++i) {
      SExcelSheetInfo info;
      if (readSheetInfo(worksheets, i, info))
        sheets.push_back(info);
    }
    std::stable_sort(sheets.begin(), sheets.end(), [](const SExcelSheetInfo& a, const SExcelSheetInfo& b) {
      return qvutCompareString(a.name.c_str(), b.name.c_str()) == 1;
    });
    closeWorkbook(workbook);
    quitApplication(application);
    return true;
  } catch (...) {
    closeWorkbook(workbook);
    quitApplication(application);
    return false;
  }
}

bool getExcelCellText(const QvDispatch& range, int row, int column, OdString& text) {
  text = range.get(kItem, {row, column}).text().c_str();
  return true;
}

bool setExcelCellText(const QvDispatch& range, int row, int column, const OdString& text) {
  if (row < 1 || column < 1)
    return false;
  try {
    range.put(kItem, text.c_str(), {row, column});
    return true;
  } catch (...) {
    return false;
  }
}

CExcelAutomation::CExcelAutomation(OdDbDatabase* database) : m_database(database) {
  CoInitialize(nullptr);
  // A busy spreadsheet program makes calls wait and retry instead of
  // putting up its busy dialog.
  QvMessageFilterSettings filter;
  filter.busyDialog = false;
  filter.busyReply = 2;
  filter.notRespondingDialog = true;
  filter.messagePendingDelay = -1;
  CoRegisterMessageFilter(&filter);
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof m_defaultFont, &m_defaultFont);
}

CExcelAutomation::~CExcelAutomation() {
  m_grid.reset();
  CoUninitialize();
}

int CExcelAutomation::readLinkedRange(SDataLinkInfo& info) {
  int firstRow = info.firstRow, lastRow = info.lastRow, firstColumn = info.firstColumn, lastColumn = info.lastColumn;
  int sheetNumber = info.sheetNumberAt(findSheetByName(info.sheets, info.sheetName));
  bool wholeSheet = info.linkType == SDataLinkInfo::kWholeSheet;
  m_grid.reset();
  QvDispatch application = startApplication();
  if (!application)
    return 0;
  QvDispatch workbook;
  int result = 0;
  int rows = 0, columns = 0;
  try {
    application.put(kVisible, QvVariant::boolean(false));
    openExcelWorkbook(application, info.filePath, workbook, true);
    QvDispatch worksheets = workbook.getObject(kWorksheets);
    SExcelSheetInfo sheetInfo;
    if (!readSheetInfo(worksheets, sheetNumber, sheetInfo))
      throw QvComError{DISP_E_BADINDEX};
    if (wholeSheet) {
      firstRow = 1;
      lastRow = sheetInfo.usedRows;
      firstColumn = 1;
      lastColumn = sheetInfo.usedColumns;
    }
    rows = lastRow - firstRow + 1;
    columns = lastColumn - firstColumn + 1;
    if (sheetInfo.usedRows > 0 && sheetInfo.usedColumns > 0) {
      rows = std::min(rows, sheetInfo.usedRows);
      columns = std::min(columns, sheetInfo.usedColumns);
    }
    if (rows < 1 || columns < 1 || firstRow < 1 || firstColumn < 1)
      throw QvComError{DISP_E_BADINDEX};
    QvDispatch sheet = worksheets.getObject(kItem, {sheetNumber});
    QvDispatch base = sheet.getObject(wholeSheet ? kUsedRange : kCells);
    if (static_cast<long long>(rows) * columns >= kLargeTableCells && !TableCmdUtil::confirmLargeTable()) {
      result = 0;
    } else {
      HDC screen = GetDC(nullptr);
      m_resolutionX = GetDeviceCaps(screen, LOGPIXELSX);
      m_resolutionY = GetDeviceCaps(screen, LOGPIXELSY);
      ReleaseDC(nullptr, screen);
      m_grid.reset(new SExcelGrid(rows, columns));
      result = 1;
      for (int i = 0; i < rows && result; ++i)
        for (int j = 0; j < columns && result; ++j)
          if (m_grid->cells[static_cast<size_t>(i)][static_cast<size_t>(j)].state == SExcelCell::kUnread &&
              !readCell(base, i, j, firstRow, firstColumn))
            result = 0;
    }
  } catch (...) {
    result = 0;
  }
  closeWorkbook(workbook);
  quitApplication(application);
  if (!result) {
    m_grid.reset();
    return 0;
  }
  info.firstRow = firstRow;
  info.lastRow = firstRow + rows - 1;
  info.firstColumn = firstColumn;
  info.lastColumn = firstColumn + columns - 1;
  return 1;
}

bool CExcelAutomation::readCell(const QvDispatch& base, int row, int column, int rowOffset, int columnOffset) {
  SExcelGrid& grid = *m_grid;
  auto r = static_cast<size_t>(row), c = static_cast<size_t>(column);
  QvDispatch cell = base.getObject(kItem, {row + rowOffset, column + columnOffset});
  QvDispatch interior = cell.getObject(kInterior);
  SExcelCell& read = grid.cells[r][c];
  read.state = SExcelCell::kRead;
  read.text = cell.get(kText).text().c_str();
  // Widths come from the first row, heights from the first column.
  if (row == 0 && grid.columnWidths[c] == 0)
    grid.columnWidths[c] = m_resolutionX * cell.get(kWidth).number() / 72;
  if (column == 0 && grid.rowHeights[r] == 0)
    grid.rowHeights[r] = m_resolutionY * cell.get(kHeight).number() / 72;
  read.horizontal = cell.get(kHorizontalAlignment).integer();
  read.vertical = cell.get(kVerticalAlignment).integer();
  read.font = m_defaultFont;
  QvDispatch font = cell.getObject(kFont);
  read.textColor = colorOf(font.get(kColor));
  read.fillColor = colorOf(interior.get(kColor));
  if (font.get(kBold).flag())
    read.font.lfWeight += 400;
  read.font.lfItalic = font.get(kItalic).flag() ? 1 : 0;
  std::wstring face = font.get(kName).text();
  if (!face.empty()) {
    std::wcsncpy(read.font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    read.font.lfFaceName[LF_FACESIZE - 1] = L'\0';
  }
  double size = font.get(kSize).number();
  if (size != 0 && size > -1e6 && size < 1e6)
    read.font.lfHeight = -static_cast<LONG>(size);
  read.font.lfStrikeOut = font.get(kStrikethrough).flag() ? 1 : 0;
  read.font.lfUnderline = font.get(kUnderline).integer() != kNoUnderline ? 1 : 0;
  if (!readMergeArea(cell, row, column))
    return false;
  int orientation = cell.get(kOrientation).integer();
  switch (orientation) {
  case -4128: read.rotation = 0; break;
  case -4171: read.rotation = 90; break;
  case -4170: read.rotation = -90; break;
  default: read.rotation = orientation < 0 ? orientation + 360 : orientation; break;
  }
  return true;
}

bool CExcelAutomation::readMergeArea(const QvDispatch& cell, int row, int column) {
  SExcelGrid& grid = *m_grid;
  QvDispatch area = cell.getObject(kMergeArea);
  int spanRows = area.getObject(kRows).get(kCount).integer();
  int spanColumns = area.getObject(kColumns).get(kCount).integer();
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
      covered.span[0] = row;
      covered.span[1] = column;
      if (grid.columnWidths[c] == 0 || grid.rowHeights[r] == 0) {
        QvDispatch item = area.getObject(kItem, {a + 1, b + 1});
        if (grid.columnWidths[c] == 0)
          grid.columnWidths[c] = m_resolutionX * item.get(kWidth).number() / 72;
        if (grid.rowHeights[r] == 0)
          grid.rowHeights[r] = m_resolutionY * item.get(kHeight).number() / 72;
      }
      covered.state = a == 0 ? SExcelCell::kCoveredRight : b == 0 ? SExcelCell::kCoveredBelow : SExcelCell::kCoveredInside;
    }
  return true;
}

int CExcelAutomation::createTable(const SDataLinkInfo& info, OdDbTable*& table) {
  table = nullptr;
  if (!info.isReady())
    return 0;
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
    TableCmdUtil::unlockCellRange(table, range);
    result = fillTable(m_grid.get(), table, true, range, info.linkId, keepFormat);
  } catch (...) {
    result = 0;
  }
  m_grid.reset();
  return result;
}

int CExcelAutomation::updateTableRange(const SDataLinkInfo& info, const OdCellRange& range, OdDbTable* table) {
  return refresh(info, range, table, false);
}

int CExcelAutomation::updateTableRangeFormatted(const SDataLinkInfo& info, const OdCellRange& range,
                                                OdDbTable* table) {
  return refresh(info, range, table, true);
}
