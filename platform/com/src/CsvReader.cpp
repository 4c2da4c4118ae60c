/*
 * Turns comma-separated text into a workbook of one sheet in a single pass over the characters.
 * The reader collects a field until a comma or line end closes it, then storeField decides whether
 * it becomes a number or a string cell. The book's sheets are replaced only at the end, so text
 * refused for an open quote or too many rows or columns leaves the book as it was.
 */
#include <cmath>
#include <cwchar>

#include "win/Text.h"
#include "com/Workbook.h"

namespace qvcom {
namespace {

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

void storeField(Sheet& sheet, int row, int column, const std::string& field, bool quoted) {
  // Empty fields, quoted ones too, take up a column but make no cell.
  if (field.empty())
    return;
  std::wstring text = qvwin::wide(field);
  Cell cell;
  wchar_t* end = nullptr;
  double number = quoted ? 0 : std::wcstod(text.c_str(), &end);
  // Quoted digits stay text, so "007" keeps its zeros. wcstod skips leading blanks, hence the
  // separate test that keeps an unquoted field with a blank before its digits a string.
  if (!quoted && end && !*end && std::isfinite(number) && !std::iswspace(text[0])) {
    cell.kind = Cell::kNumber;
    cell.number = number;
  } else {
    cell.kind = Cell::kString;
    cell.text = text;
  }
  sheet.cells[{row, column}] = cell;
}

}  // namespace

// Comma-separated values as the spreadsheet program reads them: fields in
// double quotes may hold commas, line ends and doubled quotes; unquoted
// numbers become numbers.
bool readCsvText(const std::string& text, const std::wstring& sheetName, Workbook& book) {
  Sheet sheet;
  sheet.name = sheetName;
  size_t i = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  int row = 1, column = 1;
  std::string field;
  bool quoted = false, inQuotes = false, lineHasData = false;
  while (i < text.size()) {
    char c = text[i];
    if (inQuotes) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        i += 2;
        continue;
      }
      if (c == '"')
        inQuotes = false;
      else
        field += c;
      ++i;
      continue;
    }
    if (c == '"' && field.empty() && !quoted) {
      inQuotes = quoted = lineHasData = true;
      ++i;
      continue;
    }
    if (c == ',' || c == '\n' || c == '\r') {
      storeField(sheet, row, column, field, quoted);
      field.clear();
      quoted = false;
      if (c == ',') {
        if (++column > kMaxColumns)
          return false;
        lineHasData = true;
      } else {
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
          ++i;
        if (++row > kMaxRows)
          return false;
        column = 1;
        lineHasData = false;
      }
      ++i;
      continue;
    }
    field += c;
    lineHasData = true;
    ++i;
  }
  if (inQuotes)
    return false;
  // A last line without a line end still has its final field to store.
  if (lineHasData)
    storeField(sheet, row, column, field, quoted);
  book.sheets.clear();
  book.sheets.push_back(std::move(sheet));
  return true;
}

}  // namespace qvcom
