/*
 * Answers position queries on a sheet, turns cells into the text they show, and fills a workbook
 * from a file on disk. Rows and columns count from 1, and a range holds first row, first column,
 * last row, last column, both ends included. For display, displayText looks at the cell kind first
 * and only then at the number format of its style, with formatGeneral as the fallback. For
 * loading, loadWorkbook picks a reader by file extension alone and reports failure through a short
 * error string.
 */
#include "com/Workbook.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <sstream>

#include "win/Text.h"

namespace qvcom {

// An empty sheet gives the single cell at row 1, column 1, so callers get a valid range either
// way. Otherwise the result is the bounding box of the stored cells: cells at (2,5) and (7,3) give
// rows 2 to 7, columns 3 to 5.
Range Sheet::usedRange() const {
  if (cells.empty())
    return Range{1, 1, 1, 1};
  Range used{cells.begin()->first.first, cells.begin()->first.second, 0, 0};
  used.lastRow = used.firstRow;
  used.lastColumn = used.firstColumn;
  for (const auto& entry : cells) {
    used.firstRow = std::min(used.firstRow, entry.first.first);
    used.lastRow = std::max(used.lastRow, entry.first.first);
    used.firstColumn = std::min(used.firstColumn, entry.first.second);
    used.lastColumn = std::max(used.lastColumn, entry.first.second);
  }
  return used;
}

double Sheet::columnWidth(int column) const {
  auto found = columnWidths.find(column);
  return found == columnWidths.end() ? defaultColumnWidth : found->second;
}

double Sheet::rowHeight(int row) const {
  auto found = rowHeights.find(row);
  return found == rowHeights.end() ? defaultRowHeight : found->second;
}

// Null means that nothing is stored at the position. The pointer leads into the sheet's own cells
// and must not outlive the entry.
const Cell* Sheet::find(int row, int column) const {
  auto found = cells.find({row, column});
  return found == cells.end() ? nullptr : &found->second;
}

bool Sheet::isTextFormatted(int row, int column) const {
  for (const Range& range : textRanges)
    if (range.contains(row, column))
      return true;
  return false;
}

// A cell outside the merges is its own area of one row and one column, so callers need no special
// case. If merges overlap, the first in the list wins.
Range Sheet::mergeArea(int row, int column) const {
  for (const Range& merge : merges)
    if (merge.contains(row, column))
      return merge;
  return Range{row, column, row, column};
}

// Very large and very small magnitudes take exponent form with five decimals: 1.5e12 prints as
// 1.50000E+12 and leaves as 1.5E+12. Zero is exempt from the lower limit and prints as 0.
std::wstring formatGeneral(double number) {
  if (!std::isfinite(number))
    return L"#NUM!";
  wchar_t buffer[64];
  double magnitude = std::fabs(number);
  if (magnitude != 0 && (magnitude >= 1e11 || magnitude < 1e-9))
    std::swprintf(buffer, 64, L"%.5E", number);
  else
    std::swprintf(buffer, 64, L"%.10g", number);
  std::wstring text = buffer;
  // Trailing zeros of a mantissa go, as the General format shows numbers.
  size_t exponent = text.find(L'E');
  std::wstring mantissa = exponent == std::wstring::npos ? text : text.substr(0, exponent);
  std::wstring tail = exponent == std::wstring::npos ? L"" : text.substr(exponent);
  // Only digits after a decimal point may be trimmed; without this test 100 would shrink to 1. The
  // point itself goes when no decimals remain.
  if (mantissa.find(L'.') != std::wstring::npos) {
    while (!mantissa.empty() && mantissa.back() == L'0')
      mantissa.pop_back();
    if (!mantissa.empty() && mantissa.back() == L'.')
      mantissa.pop_back();
  }
  if (!tail.empty()) {
    // E+05 as the spreadsheet writes it: sign and two digits at least.
    int power = std::wcstol(tail.c_str() + 1, nullptr, 10);
    std::swprintf(buffer, 64, L"E%c%02d", power < 0 ? L'-' : L'+', std::abs(power));
    tail = buffer;
  }
  return mantissa + tail;
}

namespace {

// Works on the absolute value so that the sign cannot upset the digit count. For 1234567.891 with
// two decimals, commas go in where six and three whole digits remain, giving 1,234,567.89.
std::wstring grouped(double number, int decimals) {
  wchar_t buffer[400];
  std::swprintf(buffer, 400, L"%.*f", decimals, std::fabs(number));
  std::wstring digits = buffer;
  size_t point = digits.find(L'.');
  std::wstring whole = digits.substr(0, point);
  std::wstring fraction = point == std::wstring::npos ? L"" : digits.substr(point);
  std::wstring out;
  for (size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0)
      out += L',';
    out += whole[i];
  }
  // The sign depends on the rounded text, so -0.004 with two decimals gives 0.00 without a minus.
  // Parsing stops at the first comma, which is enough because a grouped number has a nonzero
  // leading group.
  bool negative = number < 0 && std::wcstod((out + fraction).c_str(), nullptr) != 0;
  return (negative ? L"-" : L"") + out + fraction;
}

std::wstring fixed(double number, int decimals, const wchar_t* suffix = L"") {
  wchar_t buffer[400];
  std::swprintf(buffer, 400, L"%.*f%ls", decimals, number, suffix);
  return buffer;
}

}  // namespace

std::wstring displayText(const Workbook& book, const Cell& cell) {
  switch (cell.kind) {
  case Cell::kEmpty: return std::wstring();
  case Cell::kString:
  case Cell::kError:
  case Cell::kFormula: return cell.text;
  case Cell::kBool: return cell.number != 0 ? L"TRUE" : L"FALSE";
  case Cell::kNumber: break;
  }
  double number = cell.number;
  // The limit keeps fixed notation inside the 400-character buffers: 1e300 has 301 digits, and the
  // percent formats add two more.
  if (!std::isfinite(number) || std::fabs(number) > 1e300)
    return formatGeneral(number);
  // A style index outside the table counts as format 0, which ends in the General format.
  int format = cell.style >= 0 && static_cast<size_t>(cell.style) < book.styles.size() ? book.styles[cell.style].numberFormat : 0;
  switch (format) {
  case 1: return fixed(number, 0);
  case 2: return fixed(number, 2);
  case 3: return grouped(number, 0);
  case 4: return grouped(number, 2);
  // Percent formats scale the value first: 0.256 shows as 26% here and as 25.60% under format 10.
  case 9: return fixed(number * 100, 0, L"%");
  case 10: return fixed(number * 100, 2, L"%");
  case 11: {
    wchar_t buffer[64];
    std::swprintf(buffer, 64, L"%.2E", number);
    return buffer;
  }
  default: return formatGeneral(number);
  }
}

namespace {

std::string lowerExtension(const std::string& path) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return std::string();
  std::string extension = path.substr(dot + 1);
  for (char& c : extension)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

std::wstring baseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  return qvwin::wide(dot == std::string::npos ? name : name.substr(0, dot));
}

}  // namespace

// The book is reset before anything is checked, so a failed load still loses its former content.
bool loadWorkbook(const std::string& path, Workbook& book, std::string& error) {
  book = Workbook();
  book.path = path;
  struct stat status {};
  // A folder or other non-regular file is reported as missing too.
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    error = "missing";
    return false;
  }
  std::string extension = lowerExtension(path);
  if (extension == "xlsx") {
    book.format = Workbook::kXlsx;
    return readXlsxPackage(path, book, error);
  }
  if (extension == "xls") {
    book.format = Workbook::kXls;
    return readXls(path, book, error);
  }
  if (extension == "csv") {
    book.format = Workbook::kCsv;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Inserting the buffer leaves the state of the input stream alone, so this catches a file that
    // could not be opened. An empty file passes and reaches the parser as empty text.
    if (!in.good() && !in.eof()) {
      error = "unreadable";
      return false;
    }
    if (!readCsvText(text.str(), baseName(path), book)) {
      error = "damaged";
      return false;
    }
    book.path = path;
    return true;
  }
  error = "unknown format";
  return false;
}

}  // namespace qvcom
