/*
 * Loads an XLSX package into a workbook. The relationships are read first to find the sheet parts,
 * then the styles and shared strings, because cells refer to both by index. Each sheet part is
 * then parsed into cells, sizes, merged areas and protection flags. Bad style details fall back to
 * defaults, while a missing sheet part or an unreadable cell reference fails the whole load.
 */
#include <cmath>
#include <cstdlib>
#include <map>

#include "CellReference.h"
#include "win/Text.h"
#include "XmlDocument.h"
#include "ZipPackage.h"
#include "com/Workbook.h"

namespace qvcom {
namespace {

// A missing attribute counts as off, unlike a missing val in elementOn.
bool flagOn(xmlNodePtr node, const char* name) {
  std::string value = attribute(node, name);
  return value == "1" || value == "true";
}

// A present element such as <b/> is on unless its val says otherwise.
bool elementOn(xmlNodePtr parent, const char* name) {
  xmlNodePtr element = firstChild(parent, name);
  if (!element)
    return false;
  std::string value = attribute(element, "val");
  return value.empty() || value == "1" || value == "true";
}

// Empty text, trailing characters such as in 12pt, and values that are not finite all give the
// fallback.
double number(const std::string& text, double fallback) {
  if (text.empty())
    return fallback;
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  return *end || !std::isfinite(value) ? fallback : value;
}

// The 8 basic colours of the indexed palette, twice over.
const int kIndexedColors[8] = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00};

// On false, out is left untouched, so callers set their default colour beforehand and may ignore
// the result.
bool readColor(xmlNodePtr color, int& out) {
  if (!color)
    return false;
  std::string rgb = attribute(color, "rgb");
  if (rgb.size() == 8 || rgb.size() == 6) {
    char* end = nullptr;
    unsigned long argb = std::strtoul(rgb.c_str(), &end, 16);
    if (*end)
      return false;
    // With eight digits the leading pair is the alpha, which the masks drop. FF112233 gives red
    // 17, green 34 and blue 51, stored with red lowest: 17 + 256 * 34 + 65536 * 51 = 3351057.
    int red = static_cast<int>((argb >> 16) & 0xFF), green = static_cast<int>((argb >> 8) & 0xFF),
        blue = static_cast<int>(argb & 0xFF);
    out = red + 256 * green + 65536 * blue;
    return true;
  }
  std::string indexed = attribute(color, "indexed");
  if (!indexed.empty()) {
    int index = std::atoi(indexed.c_str());
    // Indexes 8 to 15 repeat the first eight, so 10 uses entry 2. Higher indexes are not resolved
    // and return false.
    if (index >= 0 && index < 16) {
      out = kIndexedColors[index % 8];
      return true;
    }
  }
  return false;
}

int horizontalAlignment(const std::string& value) {
  static const std::map<std::string, int> kValues = {
    {"left", kAlignLeft},       {"center", kAlignCenter},   {"right", kAlignRight},
    {"fill", kAlignFill},       {"justify", kAlignJustify}, {"centerContinuous", kAlignCenterAcross},
    {"distributed", kAlignDistributed}};
  auto found = kValues.find(value);
  // A missing or unlisted value becomes general alignment.
  return found == kValues.end() ? kAlignGeneral : found->second;
}

int verticalAlignment(const std::string& value) {
  static const std::map<std::string, int> kValues = {
    {"top", kAlignTop}, {"center", kAlignCenter}, {"justify", kAlignJustify}, {"distributed", kAlignDistributed}};
  auto found = kValues.find(value);
  // Bottom is the answer for a missing or unlisted value.
  return found == kValues.end() ? kAlignBottom : found->second;
}

// Builds the number format, font and fill tables first, then resolves each xf entry against them
// into a complete style. The order of the xf entries is kept, because a cell's s attribute is an
// index into it.
void readStyles(const std::string& text, Workbook& book) {
  XmlDocument doc(text);
  xmlNodePtr root = doc.root();
  if (!root)
    return;
  // Holds just the codes the file spells out. A style whose id is not listed keeps the id with its
  // default formatCode.
  std::map<int, std::wstring> formatCodes;
  for (xmlNodePtr format : children(firstChild(root, "numFmts"), "numFmt"))
    formatCodes[std::atoi(attribute(format, "numFmtId").c_str())] = qvwin::wide(attribute(format, "formatCode"));
  std::vector<CellFont> fonts;
  for (xmlNodePtr node : children(firstChild(root, "fonts"), "font")) {
    CellFont font;
    if (xmlNodePtr name = firstChild(node, "name"))
      font.name = qvwin::wide(attribute(name, "val"));
    if (xmlNodePtr size = firstChild(node, "sz"))
      font.size = number(attribute(size, "val"), font.size);
    font.bold = elementOn(node, "b");
    font.italic = elementOn(node, "i");
    font.strikethrough = elementOn(node, "strike");
    if (xmlNodePtr underline = firstChild(node, "u")) {
      std::string kind = attribute(underline, "val");
      // A u element without a val means a single underline.
      font.underline = kind == "none" ? kUnderlineNone : kind == "double" ? kUnderlineDouble : kUnderlineSingle;
    }
    int color = 0;
    if (readColor(firstChild(node, "color"), color))
      font.color = color;
    fonts.push_back(font);
  }
  std::vector<int> fills;
  for (xmlNodePtr node : children(firstChild(root, "fills"), "fill")) {
    // Each fill adds an entry, white when it is not solid or its colour cannot be read, so that
    // later fillId values still match their positions.
    int color = kWhite;
    xmlNodePtr pattern = firstChild(node, "patternFill");
    // In a solid pattern the visible colour is the foreground one.
    if (pattern && attribute(pattern, "patternType") == "solid")
      readColor(firstChild(pattern, "fgColor"), color);
    fills.push_back(color);
  }
  std::vector<CellStyle> styles;
  for (xmlNodePtr xf : children(firstChild(root, "cellXfs"), "xf")) {
    CellStyle style;
    // A missing id reads as 0 and selects the first entry. A negative id turns into a huge size_t
    // and fails the range check, which leaves the default.
    size_t fontId = static_cast<size_t>(std::atoi(attribute(xf, "fontId").c_str()));
    size_t fillId = static_cast<size_t>(std::atoi(attribute(xf, "fillId").c_str()));
    if (fontId < fonts.size())
      style.font = fonts[fontId];
    if (fillId < fills.size())
      style.fillColor = fills[fillId];
    style.numberFormat = std::atoi(attribute(xf, "numFmtId").c_str());
    auto code = formatCodes.find(style.numberFormat);
    if (code != formatCodes.end())
      style.formatCode = code->second;
    if (xmlNodePtr alignment = firstChild(xf, "alignment")) {
      style.horizontal = horizontalAlignment(attribute(alignment, "horizontal"));
      style.vertical = verticalAlignment(attribute(alignment, "vertical"));
      int rotation = std::atoi(attribute(alignment, "textRotation").c_str());
      // Rotations of 0 to 180 and the value 255 are kept as they are; anything else, such as 200,
      // becomes 0.
      style.rotation = (rotation >= 0 && rotation <= 180) || rotation == 255 ? rotation : 0;
    }
    styles.push_back(style);
  }
  // The file's styles replace the whole list. Without any, only the font of style 0 is taken over,
  // so the book must already hold one style when this is called.
  if (!styles.empty())
    book.styles = styles;
  else if (!fonts.empty())
    book.styles[0].font = fonts[0];
}

std::vector<std::wstring> readSharedStrings(const std::string& text) {
  std::vector<std::wstring> strings;
  XmlDocument doc(text);
  for (xmlNodePtr item : children(doc.root(), "si")) {
    // An item has either a plain t or a series of formatted r runs, whose texts are joined and
    // their formatting dropped. Phonetic text sits in other elements and is not picked up. Empty
    // items are stored too, since cells refer to strings by position.
    std::string value;
    if (xmlNodePtr plain = firstChild(item, "t"))
      value = textContent(plain);
    for (xmlNodePtr run : children(item, "r"))
      value += textContent(firstChild(run, "t"));
    strings.push_back(qvwin::wide(value));
  }
  return strings;
}

// Column widths are kept in characters of the default font's digit,
// 7 pixels wide; the spreadsheet program shows them in points.
double columnPoints(double characters) {
  // A width of 9.140625 gives 2340 + 18 = 2358, which divided by 256 and multiplied by 7 is 64.48.
  // That is cut to 64 pixels, or 48 points.
  double pixels = std::trunc((256 * characters + std::trunc(128.0 / 7)) / 256 * 7);
  return pixels * 0.75;
}

// Returning false makes the caller reject the package, and the sheet may then be partly filled.
// styleCount is the number of loaded styles, so the styles must have been read by now.
bool readSheet(const std::string& text, const std::vector<std::wstring>& strings, size_t styleCount, Sheet& sheet) {
  XmlDocument doc(text);
  xmlNodePtr root = doc.root();
  if (!root || !isElement(root, "worksheet"))
    return false;
  if (xmlNodePtr format = firstChild(root, "sheetFormatPr")) {
    sheet.defaultRowHeight = number(attribute(format, "defaultRowHeight"), sheet.defaultRowHeight);
    if (hasAttribute(format, "defaultColWidth"))
      sheet.defaultColumnWidth = columnPoints(number(attribute(format, "defaultColWidth"), 8.43));
  }
  for (xmlNodePtr column : children(firstChild(root, "cols"), "col")) {
    int first = std::atoi(attribute(column, "min").c_str()), last = std::atoi(attribute(column, "max").c_str());
    // An invalid span is skipped. The upper limit also bounds the loop that gives each column its
    // own entry: min 2 and max 4 set columns 2, 3 and 4.
    if (first < 1 || last < first || last > 16384)
      continue;
    // Hidden columns are recorded with width 0, as hidden rows are with height 0 below.
    double width = flagOn(column, "hidden") ? 0 : columnPoints(number(attribute(column, "width"), 8.43));
    for (int c = first; c <= last; ++c)
      sheet.columnWidths[c] = width;
  }
  int rowNumber = 0;
  for (xmlNodePtr row : children(firstChild(root, "sheetData"), "row")) {
    int given = std::atoi(attribute(row, "r").c_str());
    // Row numbers are optional: after row 5, a row without one is row 6.
    rowNumber = given > 0 ? given : rowNumber + 1;
    if (rowNumber > 1048576)
      return false;
    // Hidden takes precedence over a given height, and a negative height is raised to 0.
    if (flagOn(row, "hidden"))
      sheet.rowHeights[rowNumber] = 0;
    else if (hasAttribute(row, "ht"))
      sheet.rowHeights[rowNumber] = std::max(0.0, number(attribute(row, "ht"), sheet.defaultRowHeight));
    int columnNumber = 0;
    for (xmlNodePtr c : children(row, "c")) {
      // Without a reference the cell follows the previous one. After D1, columnNumber is 4 and the
      // next such cell lands in column 5. A reference that is present but does not parse fails the
      // sheet.
      int cellRow = rowNumber, cellColumn = columnNumber + 1;
      std::string reference = attribute(c, "r");
      if (!reference.empty() && !parseCellReference(reference, cellRow, cellColumn))
        return false;
      columnNumber = cellColumn;
      Cell cell;
      size_t style = static_cast<size_t>(std::atoi(attribute(c, "s").c_str()));
      // A style index out of range falls back to 0, so the stored index can be used with the
      // loaded styles.
      cell.style = style < styleCount ? static_cast<int>(style) : 0;
      std::string type = attribute(c, "t");
      xmlNodePtr valueNode = firstChild(c, "v");
      std::string value = valueNode ? textContent(valueNode) : "";
      if (type == "s") {
        size_t index = static_cast<size_t>(std::atol(value.c_str()));
        // The check for a v element matters because empty text converts to 0, which would pick the
        // first shared string. An index past the end leaves the cell's kind at its default.
        if (valueNode && index < strings.size()) {
          cell.kind = Cell::kString;
          cell.text = strings[index];
        }
      } else if (type == "inlineStr") {
        // Text stored in the cell itself, the form the workbook writer produces. It may be plain
        // or in runs, and a missing is element gives an empty string.
        xmlNodePtr inlineText = firstChild(c, "is");
        std::string joined = textContent(firstChild(inlineText, "t"));
        for (xmlNodePtr run : children(inlineText, "r"))
          joined += textContent(firstChild(run, "t"));
        cell.kind = Cell::kString;
        cell.text = qvwin::wide(joined);
      } else if (type == "str" || type == "e") {
        // Here v holds the text itself: a formula's string result, or an error's name.
        cell.kind = type == "e" ? Cell::kError : Cell::kString;
        cell.text = qvwin::wide(value);
      } else if (type == "b") {
        // Booleans share the number field, as 1 or 0.
        cell.kind = Cell::kBool;
        cell.number = value == "1" ? 1 : 0;
      } else if (valueNode) {
        char* end = nullptr;
        double parsed = std::strtod(value.c_str(), &end);
        // Text that is not wholly a finite number is ignored, but the cell is still stored with
        // its style.
        if (!value.empty() && !*end && std::isfinite(parsed)) {
          cell.kind = Cell::kNumber;
          cell.number = parsed;
        }
      }
      // An empty string counts as an empty cell. It still gets an entry below, which preserves its
      // style.
      if (cell.kind == Cell::kString && cell.text.empty())
        cell.kind = Cell::kEmpty;
      sheet.cells[{cellRow, cellColumn}] = cell;
    }
  }
  for (xmlNodePtr merge : children(firstChild(root, "mergeCells"), "mergeCell")) {
    Range area;
    // A reference that does not parse is skipped without failing the sheet.
    if (parseAreaReference(attribute(merge, "ref"), area.firstRow, area.firstColumn, area.lastRow, area.lastColumn))
      sheet.merges.push_back(area);
  }
  if (xmlNodePtr protection = firstChild(root, "sheetProtection")) {
    sheet.protectContents = flagOn(protection, "sheet");
    // The two finer flags count only while the sheet itself is protected.
    sheet.protectDrawingObjects = sheet.protectContents && flagOn(protection, "objects");
    sheet.protectScenarios = sheet.protectContents && flagOn(protection, "scenarios");
  }
  return true;
}

// A relationship target: relative to the workbook's folder, or absolute
// in the package.
std::string partPath(const std::string& target) {
  // Package entry names have no leading slash, so /xl/worksheets/sheet1.xml and
  // worksheets/sheet1.xml both give xl/worksheets/sheet1.xml.
  if (!target.empty() && target[0] == '/')
    return target.substr(1);
  return "xl/" + target;
}

}  // namespace

// A failure partway can leave styles and some sheets already replaced in book, so its contents
// should be used only after true.
bool readXlsxPackage(const std::string& path, Workbook& book, std::string& error) {
  ZipReader zip(path);
  std::string workbookText, relationsText;
  if (!zip.isOpen() || !zip.readPart("xl/workbook.xml", workbookText) ||
      !zip.readPart("xl/_rels/workbook.xml.rels", relationsText)) {
    error = "damaged";
    return false;
  }
  std::map<std::string, std::string> targets;
  {
    XmlDocument relations(relationsText);
    for (xmlNodePtr relation : children(relations.root(), "Relationship"))
      targets[attribute(relation, "Id")] = attribute(relation, "Target");
  }
  std::string stylesText, stringsText;
  // Styles and shared strings are optional parts. The styles come before the sheets because
  // readSheet checks cell styles against their count.
  if (zip.readPart("xl/styles.xml", stylesText))
    readStyles(stylesText, book);
  std::vector<std::wstring> strings;
  if (zip.readPart("xl/sharedStrings.xml", stringsText))
    strings = readSharedStrings(stringsText);
  XmlDocument workbook(workbookText);
  xmlNodePtr root = workbook.root();
  if (!root) {
    error = "damaged";
    return false;
  }
  book.sheets.clear();
  for (xmlNodePtr entry : children(firstChild(root, "sheets"), "sheet")) {
    // The lookup matches local names exactly, so id finds the prefixed relationship attribute and
    // not sheetId.
    auto target = targets.find(attribute(entry, "id"));
    if (target == targets.end()) {
      error = "damaged";
      return false;
    }
    Sheet sheet;
    sheet.name = qvwin::wide(attribute(entry, "name"));
    // The part name is kept because saving an XLSX file uses it to find the sheet's part again.
    sheet.partName = partPath(target->second);
    std::string sheetText;
    if (!zip.readPart(sheet.partName, sheetText) || !readSheet(sheetText, strings, book.styles.size(), sheet)) {
      error = "damaged";
      return false;
    }
    book.sheets.push_back(std::move(sheet));
  }
  // A workbook that lists no sheets is rejected.
  if (book.sheets.empty()) {
    error = "damaged";
    return false;
  }
  return true;
}

}  // namespace qvcom
