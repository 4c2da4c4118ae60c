// The workbook model behind the spreadsheet server: sheets in workbook
// order, cells with their values and formatting, sizes, merges and
// protection, read from .xlsx, .xls and .csv files and written back.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "com/Export.h"

namespace qvcom {

// Colours are kept as the spreadsheet program reports them:
// red + 256 x green + 65536 x blue.
constexpr int kWhite = 0xFFFFFF;

// Alignment and orientation constants of the spreadsheet program.
enum : int {
  kAlignGeneral = 1,
  kAlignLeft = -4131,
  kAlignCenter = -4108,
  kAlignRight = -4152,
  kAlignFill = 5,
  kAlignJustify = -4130,
  kAlignCenterAcross = 7,
  kAlignDistributed = -4117,
  kAlignTop = -4160,
  kAlignBottom = -4107,
  kOrientHorizontal = -4128,
  kOrientVertical = -4166,
  kUnderlineNone = -4142,
  kUnderlineSingle = 2,
  kUnderlineDouble = -4119,
};

struct CellFont {
  std::wstring name = L"Calibri";
  double size = 11.0;
  bool bold = false;
  bool italic = false;
  int underline = kUnderlineNone;
  bool strikethrough = false;
  int color = 0;
};

struct CellStyle {
  CellFont font;
  int fillColor = kWhite;  // white when the cell has no fill
  int horizontal = kAlignGeneral;
  int vertical = kAlignBottom;
  int rotation = 0;  // the file's text rotation: 0-90 up, 91-180 down, 255 stacked
  int numberFormat = 0;
  std::wstring formatCode;  // a custom number format's code
};

struct Cell {
  enum Kind { kEmpty, kNumber, kString, kBool, kError, kFormula };
  Kind kind = kEmpty;
  double number = 0;
  std::wstring text;  // strings, error texts and formulas (with their "=")
  int style = 0;      // index into Workbook::styles
};

struct Range {
  int firstRow = 1, firstColumn = 1, lastRow = 0, lastColumn = 0;  // 1-based, inclusive
  bool contains(int row, int column) const {
    return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
  }
};

struct QVCOM_API Sheet {
  std::wstring name;
  std::map<std::pair<int, int>, Cell> cells;  // (row, column), 1-based
  std::map<int, double> columnWidths;         // points; 0 hidden
  std::map<int, double> rowHeights;           // points; 0 hidden
  double defaultColumnWidth = 48.0;
  double defaultRowHeight = 15.0;
  std::vector<Range> merges;
  bool protectContents = false;
  bool protectDrawingObjects = false;
  bool protectScenarios = false;
  bool protectionMode = false;
  std::string partName;  // the package part of an .xlsx sheet
  // Values put since the workbook was read: (row, column) to the text put.
  std::map<std::pair<int, int>, std::wstring> changes;
  // Ranges formatted as text ("@"): what is put there stays text.
  std::vector<Range> textRanges;
  int frozenRows = 0;  // rows kept in view above the split

  bool isTextFormatted(int row, int column) const;

  // The rectangle of the cells that hold a value or formatting; a sheet
  // without any uses A1 alone, as the spreadsheet program reports it.
  Range usedRange() const;
  double columnWidth(int column) const;
  double rowHeight(int row) const;
  const Cell* find(int row, int column) const;
  // The merge area holding the cell; the cell alone outside any merge.
  Range mergeArea(int row, int column) const;
};

struct Workbook {
  enum Format { kXlsx, kXls, kCsv };
  Format format = kXlsx;
  std::string path;
  std::vector<Sheet> sheets;
  std::vector<CellStyle> styles{CellStyle()};
  size_t activeSheet = 0;
};

// The text the spreadsheet program displays for a cell: numbers in their
// built-in number format (General for any other), strings as they are.
QVCOM_API std::wstring displayText(const Workbook& book, const Cell& cell);
QVCOM_API std::wstring formatGeneral(double number);

// Reading by the file's extension (case ignored). False with a reason for
// a missing or damaged file or an unknown extension.
QVCOM_API bool loadWorkbook(const std::string& path, Workbook& book, std::string& error);
// Parsers of file contents, for the fuzz targets and the loader.
QVCOM_API bool readXlsxPackage(const std::string& path, Workbook& book, std::string& error);
QVCOM_API bool readCsvText(const std::string& text, const std::wstring& sheetName, Workbook& book);
QVCOM_API bool readXls(const std::string& path, Workbook& book, std::string& error);

// The file formats of SaveAs.
enum : int { kFileFormatCsv = 6, kFileFormatXlsx = 51, kFileFormatXls = 56 };

// Writes the whole workbook under path in the format: every sheet of an
// .xlsx; the active sheet alone as .csv (formulas as their text); an .xls
// converted by gnumeric's ssconvert, which fails when that is missing.
// False with a reason on failure.
QVCOM_API bool saveWorkbookAs(const Workbook& book, const std::string& path, int fileFormat, std::string& error);
QVCOM_API bool saveSheetCsv(const Workbook& book, size_t sheet, const std::string& path, std::string& error);

// Writes the changed cells under path: an .xlsx gets only its changed
// sheet parts rewritten (every other part copied as it was), a .csv is
// rewritten whole, an .xls is refused. False with a reason on failure;
// the file is then left as it was.
QVCOM_API bool saveWorkbook(const Workbook& book, const std::string& path, std::string& error);

}  // namespace qvcom
