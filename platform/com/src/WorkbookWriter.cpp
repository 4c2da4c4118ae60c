/*
 * Saves a workbook as CSV or XLSX, chosen by the format the book already has. A CSV save lays the
 * first sheet out as text. An XLSX save reopens the package at book.path, applies each sheet's
 * recorded changes to that sheet's XML, and copies the remaining parts across. Both build a
 * temporary file beside the destination and rename it into place, so a failed save leaves the
 * existing file as it was.
 */
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <map>

#include "CellReference.h"
#include "win/Text.h"
#include "XmlDocument.h"
#include "ZipPackage.h"
#include "com/Workbook.h"

namespace qvcom {
namespace {

const xmlChar* x(const char* text) {
  return reinterpret_cast<const xmlChar*>(text);
}

// The whole text must parse: 1e3 gives 1000, while 12 kg, a leading blank, inf and nan stay text.
// The value is written even when the answer is false.
bool isNumberText(const std::wstring& text, double& value) {
  if (text.empty() || std::iswspace(text[0]))
    return false;
  wchar_t* end = nullptr;
  value = std::wcstod(text.c_str(), &end);
  return !*end && std::isfinite(value);
}

std::string numberText(double value) {
  char buffer[64];
  // Seventeen significant digits are enough to read back the same double, so 0.1 is stored as
  // 0.10000000000000001.
  std::snprintf(buffer, sizeof buffer, "%.17g", value);
  return buffer;
}

// The <c> element of a cell, made in row and column order when missing.
xmlNodePtr findOrMakeCell(xmlNodePtr sheetData, int row, int column) {
  xmlNodePtr rowNode = nullptr, beforeRow = nullptr;
  int rowNumber = 0;
  for (xmlNodePtr node : children(sheetData, "row")) {
    int given = std::atoi(attribute(node, "r").c_str());
    // A row without a number follows the one before it. With rows 1 and 3 present and row 2
    // wanted, the search stops at row 3, and the new row goes in before it.
    rowNumber = given > 0 ? given : rowNumber + 1;
    if (rowNumber == row) {
      rowNode = node;
      break;
    }
    if (rowNumber > row) {
      beforeRow = node;
      break;
    }
  }
  if (!rowNode) {
    rowNode = xmlNewDocNode(sheetData->doc, sheetData->ns, x("row"), nullptr);
    xmlSetProp(rowNode, x("r"), x(std::to_string(row).c_str()));
    if (beforeRow)
      xmlAddPrevSibling(beforeRow, rowNode);
    else
      xmlAddChild(sheetData, rowNode);
  }
  // Columns follow the same scheme within the row: with A and C present, a new B is placed before
  // C. With no later cell the new one is appended.
  xmlNodePtr beforeCell = nullptr;
  int columnNumber = 0;
  for (xmlNodePtr node : children(rowNode, "c")) {
    int r = row, c = columnNumber + 1;
    std::string reference = attribute(node, "r");
    if (!reference.empty())
      parseCellReference(reference, r, c);
    columnNumber = c;
    if (c == column)
      return node;
    if (c > column) {
      beforeCell = node;
      break;
    }
  }
  xmlNodePtr cell = xmlNewDocNode(sheetData->doc, sheetData->ns, x("c"), nullptr);
  xmlSetProp(cell, x("r"), x(cellReference(row, column).c_str()));
  if (beforeCell)
    xmlAddPrevSibling(beforeCell, cell);
  else
    xmlAddChild(rowNode, cell);
  return cell;
}

// The cell keeps its style; its value and formula are replaced.
void writeCell(xmlNodePtr cell, const std::wstring& text) {
  for (xmlNodePtr child = cell->children; child;) {
    // The next pointer is taken first because the child is freed before the loop moves on.
    xmlNodePtr next = child->next;
    xmlUnlinkNode(child);
    xmlFreeNode(child);
    child = next;
  }
  // A leftover type would make a new number be read as something else, for example as a shared
  // string index. Empty text stops after this, leaving a styled cell without a value.
  xmlUnsetProp(cell, x("t"));
  double value = 0;
  if (text.empty())
    return;
  if (isNumberText(text, value)) {
    xmlNewTextChild(cell, cell->ns, x("v"), x(numberText(value).c_str()));
    return;
  }
  // Text is stored inside the cell, so the shared strings part needs no change.
  xmlSetProp(cell, x("t"), x("inlineStr"));
  xmlNodePtr inlineText = xmlNewChild(cell, cell->ns, x("is"), nullptr);
  // xmlNewTextChild escapes characters such as the ampersand, and the space setting keeps leading
  // and trailing blanks.
  xmlNodePtr t = xmlNewTextChild(inlineText, cell->ns, x("t"), x(qvwin::utf8(text).c_str()));
  xmlNodeSetSpacePreserve(t, 1);
}

// Fails when the part does not parse or has no sheetData element, before any change is applied.
bool rewriteSheetPart(const std::string& text, const Sheet& sheet, std::string& out) {
  XmlDocument doc(text);
  xmlNodePtr sheetData = firstChild(doc.root(), "sheetData");
  if (!sheetData)
    return false;
  for (const auto& change : sheet.changes)
    writeCell(findOrMakeCell(sheetData, change.first.first, change.first.second), change.second);
  return doc.serialize(out);
}

std::string csvField(const std::wstring& text) {
  std::string field = qvwin::utf8(text);
  // Only a comma, quote or line break calls for quoting, and inner quotes are doubled: a"b becomes
  // "a""b".
  if (field.find_first_of(",\"\r\n") == std::string::npos)
    return field;
  std::string quoted = "\"";
  for (char c : field)
    quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

bool writeFileReplacing(const std::string& path, const std::string& data, std::string& error) {
  std::string temporary = path + ".qvtmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    // Flushing before the test brings buffered write errors into the stream state. The enclosing
    // block then closes the file before the rename.
    out.flush();
    if (!out) {
      std::remove(temporary.c_str());
      error = "write failed";
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    error = "write failed";
    return false;
  }
  return true;
}

}  // namespace

bool saveSheetCsv(const Workbook& book, size_t index, const std::string& path, std::string& error) {
  if (index >= book.sheets.size()) {
    error = "no sheet";
    return false;
  }
  const Sheet& sheet = book.sheets[index];
  std::string text;
  if (!sheet.cells.empty()) {
    Range used = sheet.usedRange();
    // Counting starts at 1 rather than at the first used row or column, so cells keep their
    // positions. With only A1 and C1 filled, the line has an empty field between two commas. A
    // sheet without cells gives an empty file.
    for (int row = 1; row <= used.lastRow; ++row) {
      for (int column = 1; column <= used.lastColumn; ++column) {
        if (column > 1)
          text += ',';
        const Cell* cell = sheet.find(row, column);
        if (cell)
          text += csvField(displayText(book, *cell));
      }
      text += "\r\n";
    }
  }
  return writeFileReplacing(path, text, error);
}

namespace {

bool saveXlsx(const Workbook& book, const std::string& path, std::string& error) {
  ZipReader zip(book.path);
  if (!zip.isOpen()) {
    error = "source missing";
    return false;
  }
  // Every changed sheet is rewritten in memory before any output is created, so a damaged part
  // stops the save early.
  std::map<std::string, std::string> replaced;
  for (const Sheet& sheet : book.sheets) {
    if (sheet.changes.empty())
      continue;
    std::string text, rewritten;
    if (!zip.readPart(sheet.partName, text) || !rewriteSheetPart(text, sheet, rewritten)) {
      error = "damaged sheet part";
      return false;
    }
    replaced[sheet.partName] = rewritten;
  }
  std::string temporary = path + ".qvtmp";
  // rewritePackage removes its own output on failure, so only a failed rename needs cleanup here.
  // The source is read in full before the rename, which lets path be the same as book.path.
  if (!rewritePackage(book.path, temporary, replaced, error))
    return false;
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    error = "write failed";
    return false;
  }
  return true;
}

}  // namespace

bool saveWorkbook(const Workbook& book, const std::string& path, std::string& error) {
  switch (book.format) {
  case Workbook::kCsv: return saveSheetCsv(book, 0, path, error);
  case Workbook::kXlsx: return saveXlsx(book, path, error);
  default:
    // Nothing here writes the binary format without losing what it
    // cannot read, so a save into one fails.
    error = "format not written";
    return false;
  }
}

}  // namespace qvcom
