// Filling a table from a spreadsheet range read into a cell grid: text
// fitting, merges, MText with the spreadsheet's fonts and colours, sizes,
// rotation and alignment, content locks and the link's binding.
#include <cmath>

#include "datalink/ExcelAutomation.h"
#include "host/DocManager.h"
#include "oda/DbDatabase.h"
#include "util/CellRanges.h"
#include "util/DrawingTools.h"

namespace {

constexpr double kNewColumnWidth = 63.5;
constexpr double kNewRowHeight = 9.0;
constexpr double kMetricScale = 25.4;
constexpr double kPi = 3.14159265358979323846;

// Backslashes and braces of the spreadsheet's text are literal in MText.
OdString escapeMText(const OdString& text) {
  std::wstring out;
  for (wchar_t c : text.str()) {
    if (c == L'\\' || c == L'{' || c == L'}')
      out += L'\\';
    out += c;
  }
  return out.c_str();
}

// The indexed colour of the standard palette nearest to an RGB colour.
int16_t nearestColorIndex(uint8_t red, uint8_t green, uint8_t blue) {
  // Squared distances are compared and a tie keeps the lower index: pure red matches index 1
  // exactly, so the equally red index 10 does not replace it. The palette value has red in its
  // high byte, while cell colours have it in the low byte.
  int16_t best = 1;
  long bestDistance = -1;
  for (int16_t index = 1; index <= 255; ++index) {
    uint32_t rgb = OdCmEntityColor(index).trueColor();
    long dr = static_cast<long>(rgb >> 16 & 0xFF) - red, dg = static_cast<long>(rgb >> 8 & 0xFF) - green,
         db = static_cast<long>(rgb & 0xFF) - blue;
    long distance = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || distance < bestDistance) {
      best = index;
      bestDistance = distance;
    }
  }
  return best;
}

// Measures in the font now selected into dc, so the caller has to select the cell's font first.
int textExtent(HDC dc, const std::wstring& text) {
  SIZE size{0, 0};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}


}  // namespace

// Counts the lines the text needs at the available width and raises the spanned rows when they are
// too low. The text's own line feeds become \P; a break for width adds to the count but puts no
// code into the text. Text that fits keeps a line count of 0, so it asks for no height.
void wrapCellText(SExcelCell& cell, HDC dc, double availableWidth, double availableHeight, int zeroRows,
                  SExcelGrid& grid, int row) {
  const std::wstring text = cell.text.str();
  int lineCount = 0;
  if (availableWidth < textExtent(dc, text)) {
    std::wstring output, line;
    bool broke = false;
    for (wchar_t c : text) {
      if (c == L'\n') {
        output += escapeMText(line.c_str()).str() + L"\\P";
        ++lineCount;
        line.clear();
        broke = true;
        continue;
      }
      line += c;
      // Every line keeps one character at least, so the walk advances.
      if (line.size() < 2 || !(availableWidth < textExtent(dc, line)))
        continue;
      // When a word overflows, the cut moves back behind the last character that is no letter or
      // digit. If "ab cde" overflows at the e, "ab " goes out and "cde" starts the next line. A
      // word longer than the line is cut before its last character.
      size_t cut = line.size() - 1;
      if (std::iswalnum(c)) {
        for (size_t k = cut; k-- > 0;)
          if (!std::iswalnum(line[k])) {
            cut = k + 1;
            break;
          }
      }
      output += escapeMText(line.substr(0, cut).c_str()).str();
      line.erase(0, cut);
      ++lineCount;
      broke = true;
    }
    if (broke) {
      cell.text = (output + escapeMText(line.c_str()).str()).c_str();
      // Tells buildCellMText that the text is already escaped; a second pass would double the
      // backslashes.
      cell.textIsMText = true;
    }
    ++lineCount;
  }
  // A negative lfHeight gives the character height. With -1200, factor 0.8 and 3 lines, 4800 is
  // needed; if 4000 is available over two visible rows, each grows by 400.
  double needed = -static_cast<double>(cell.font.lfHeight) * cell.widthFactor * lineCount * 1.6666666666666667;
  int spanRows = cell.span[0];
  // At least one spanned row must have a height, or the division below would be by zero. Hidden
  // rows stay at 0.
  if (needed > availableHeight && spanRows >= 1 && spanRows - zeroRows > 0) {
    double extra = (needed - availableHeight) / (spanRows - zeroRows);
    for (int r = row; r < row + spanRows && r < grid.rows; ++r)
      if (grid.rowHeights[static_cast<size_t>(r)] > 0)
        grid.rowHeights[static_cast<size_t>(r)] += extra;
  }
}

// Measures in hundredths and converts the grid's sizes in place at the end, so it must run once
// per grid and before computeCellGeometry.
void fitGridToText(SExcelGrid& grid) {
  HDC dc = GetDC(nullptr);
  for (int i = 0; i < grid.rows; ++i)
    for (int j = 0; j < grid.columns; ++j) {
      SExcelCell& cell = grid.cells[static_cast<size_t>(i)][static_cast<size_t>(j)];
      if (cell.state != SExcelCell::kRead)
        continue;
      HFONT font = CreateFontIndirectW(&cell.font);
      HGDIOBJ previous = SelectObject(dc, font);
      TEXTMETRICW metrics{};
      GetTextMetricsW(dc, &metrics);
      // A reference into the grid: widening a visible column to two of the font's widest
      // characters also counts for the cells handled later. Hidden columns keep 0.
      double& width = grid.columnWidths[static_cast<size_t>(j)];
      if (width > 0 && width < 2.0 * metrics.tmMaxCharWidth)
        width = 2.0 * metrics.tmMaxCharWidth;
      double heightSum = 0, widthSum = 0;
      int zeroRows = 0;
      for (int r = i; r < i + cell.span[0] && r < grid.rows; ++r) {
        heightSum += grid.rowHeights[static_cast<size_t>(r)];
        if (grid.rowHeights[static_cast<size_t>(r)] == 0)
          ++zeroRows;
      }
      for (int c = j; c < j + cell.span[1] && c < grid.columns; ++c)
        widthSum += grid.columnWidths[static_cast<size_t>(c)];
      if (heightSum != 0 && widthSum != 0) {
        // A summed width of 1000 gives the factor 0.844 and an available width of 998 * 0.844,
        // about 842. The test above keeps a zero width out of the division.
        cell.widthFactor = 0.845 - 1.0 / widthSum;
        wrapCellText(cell, dc, (widthSum - 2) * cell.widthFactor, heightSum - 8, zeroRows, grid, i);
      }
      // GDI does not delete a font that is still selected into a device context, so the previous
      // one goes back first.
      SelectObject(dc, previous);
      DeleteObject(font);
    }
  ReleaseDC(nullptr, dc);
  for (double& height : grid.rowHeights)
    height /= 100;
  for (double& width : grid.columnWidths)
    width /= 100;
}

// Needs the sizes fitGridToText has left. A cell dropped here is passed over when fillTable writes
// the contents.
bool CExcelAutomation::computeCellGeometry(SExcelGrid& grid, int row, int column) {
  SExcelCell& cell = grid.cells[static_cast<size_t>(row)][static_cast<size_t>(column)];
  double width = 0, height = 0;
  for (int c = column; c < column + cell.span[1] && c < grid.columns; ++c)
    width += grid.columnWidths[static_cast<size_t>(c)];
  for (int r = row; r < row + cell.span[0] && r < grid.rows; ++r)
    height += grid.rowHeights[static_cast<size_t>(r)];
  cell.width = width;
  cell.height = height;
  // Hidden rows and columns have no size: their cells are dropped.
  if (width == 0 || height == 0) {
    cell.state = SExcelCell::kDropped;
    return false;
  }
  return true;
}

// Follows the anchor's row to the right and its column downwards while the neighbours are marked
// as covered. Anchor (2,1) with (2,2) and (2,3) covered to the right and (3,1) below gives rows 2
// to 3 and columns 1 to 3. A single cell is not recorded.
void CExcelAutomation::collectMergedRange(int row, int column, const SExcelGrid& grid) {
  int lastColumn = column, lastRow = row;
  const auto& cells = grid.cells;
  for (int c = column + 1; c < grid.columns && cells[static_cast<size_t>(row)][static_cast<size_t>(c)].state ==
                                                     SExcelCell::kCoveredRight;
       ++c)
    lastColumn = c;
  for (int r = row + 1; r < grid.rows && cells[static_cast<size_t>(r)][static_cast<size_t>(column)].state ==
                                              SExcelCell::kCoveredBelow;
       ++r)
    lastRow = r;
  if (lastRow > row || lastColumn > column)
    m_merged.push_back(SMergedRange{row, lastRow, column, lastColumn});
}

OdString buildCellMText(const OdString& text, const SExcelCell& cell) {
  // Any weight other than 400 counts as bold, lighter ones included.
  int bold = cell.font.lfWeight != 400 ? 1 : 0;
  int italic = cell.font.lfItalic ? 1 : 0;
  const wchar_t* underline = cell.font.lfUnderline ? L"\\L" : L"";
  OdString face = escapeMText(cell.font.lfFaceName);
  OdString body = cell.textIsMText ? text : escapeMText(text);
  OdString out;
  int color = cell.textColor;
  // Colours 0 and 0xFFFFFF write no colour code. For 255, pure red with red in the low byte, the
  // codes are \C1; for the nearest index and \c255; for the exact colour.
  if (color != 0 && color != 0xFFFFFF) {
    auto red = static_cast<uint8_t>(color & 0xFF), green = static_cast<uint8_t>((color >> 8) & 0xFF),
         blue = static_cast<uint8_t>((color >> 16) & 0xFF);
    int index = nearestColorIndex(red, green, blue);
    out.format(L"{\\f%ls|b%d|i%d|c1|p54;%ls\\C%d;\\c%d;%ls}", face.c_str(), bold, italic, underline, index,
               color & 0xFFFFFF, body.c_str());
  } else {
    out.format(L"{\\f%ls|b%d|i%d|c1|p54;%ls%ls}", face.c_str(), bold, italic, underline, body.c_str());
  }
  return out;
}

void applyCellFormat(const SExcelCell& cell, OdDbTable* table, int row, int column) {
  if (!table || row < 0 || column < 0 || row >= table->numRows() || column >= table->numColumns())
    return;
  // In a merged area just the top-left cell is formatted, so the merges must be in the table
  // before this call.
  OdCellRange merge = table->getMergeRange(row, column);
  if (merge.topRow != row || merge.leftColumn != column)
    return;
  bool metric = TableCmdUtil::getCurMeasurement() == 1;
  int fill = cell.fillColor;
  if (fill != 0 && fill != 0xFFFFFF) {
    OdCmColor background;
    background.setRGB(static_cast<uint8_t>(fill & 0xFF), static_cast<uint8_t>((fill >> 8) & 0xFF),
                      static_cast<uint8_t>((fill >> 16) & 0xFF));
    table->setBackgroundColor(row, column, background);
  }
  double scale = metric ? kMetricScale : 1.0;
  double height = cell.height * scale, width = cell.width * scale;
  // An lfHeight of -20 gives 0.2, or 5.08 in a metric drawing; fabs below also accepts a positive
  // lfHeight.
  double textHeight = -static_cast<double>(cell.font.lfHeight) / 100 * scale;
  table->setRowHeight(row, height);
  table->setColumnWidth(column, width + 1.0);
  table->setTextHeight(row, column, 0, std::fabs(textHeight));
  table->setRotation(row, column, 0, cell.rotation * kPi / 180);
  // The vertical value picks 1, 4 or 7 and the horizontal one adds 0, 1 or 2, so -4108 in both
  // gives 4 + 1 = 5. An unlisted vertical value leaves 0, and the table's own alignment stays.
  int alignment = 0;
  switch (cell.vertical) {
  case -4160:
  case -4130: alignment = 1; break;
  case -4108:
  case -4117: alignment = 4; break;
  case -4107: alignment = 7; break;
  default: break;
  }
  if (alignment != 0) {
    switch (cell.horizontal) {
    case -4108:
    case -4117:
    case 7: alignment += 1; break;
    case -4152: alignment += 2; break;
    default: break;
    }
    table->setAlignment(row, column, static_cast<OdDb::CellAlignment>(alignment));
  }
}

// Sizes the table, merges, then writes and locks the cells and binds the link last. Returns 0 for
// a missing grid or table or after an exception; changes made before the exception are not undone
// here.
int CExcelAutomation::fillTable(SExcelGrid* grid, OdDbTable* table, bool updateMode, const OdCellRange& previous,
                                const OdDbObjectId& linkId, bool keepFormat) {
  if (!table || !grid)
    return 0;
  try {
    fitGridToText(*grid);
    OdCellRange target(-1, -1, -1, -1);
    // Left at -1 unless an update keeps formats. Each cell then counts as beyond the old range, so
    // a new table takes the spreadsheet's formats even with keepFormat set.
    int previousBottom = -1, previousRight = -1;
    bool previousGiven = previous.topRow >= 0 && previous.leftColumn >= 0 && previous.bottomRow >= 0 &&
                         previous.rightColumn >= 0;
    if (updateMode) {
      // A previous range starting at row 2, column 1 and a grid of 4 rows by 3 columns give rows 2
      // to 5 and columns 1 to 3.
      if (previousGiven && grid->rows > 0 && grid->columns > 0)
        target = OdCellRange(previous.topRow, previous.leftColumn, previous.topRow + grid->rows - 1,
                             previous.leftColumn + grid->columns - 1);
      if (keepFormat) {
        previousBottom = previous.bottomRow;
        previousRight = previous.rightColumn;
        TableCmdUtil::moveLinkedRange(table, previous, target);
      } else {
        TableCmdUtil::fitTableToRange(table, previous, target);
      }
      TableCmdUtil::clampCellRange(table, target);
    } else {
      OdDbDatabase* database = TableCmdUtil::currentDatabase();
      table->setTableStyle(database ? database->tablestyle() : OdDbObjectId());
      table->setSize(grid->rows, grid->columns);
      table->setRowHeight(kNewRowHeight);
      table->setColumnWidth(kNewColumnWidth);
      OdCmColor none(257);
      for (int r = 0; r < grid->rows; ++r) {
        table->setCellStyle(r, -1, L"_DATA");
        for (int c = 0; c < grid->columns; ++c) {
          table->setCellStyle(r, c, L"");
          table->setBackgroundColor(r, c, none);
          table->setAutoScale(r, c, -1, false);
        }
      }
      TableCmdUtil::unlockCellRange(table, OdCellRange(0, 0, grid->rows - 1, grid->columns - 1));
    }
    // A member, so merges of an earlier fill would otherwise be applied again.
    m_merged.clear();
    for (int i = 0; i < grid->rows; ++i)
      for (int j = 0; j < grid->columns; ++j)
        if (grid->cells[static_cast<size_t>(i)][static_cast<size_t>(j)].state == SExcelCell::kRead) {
          collectMergedRange(i, j, *grid);
          computeCellGeometry(*grid, i, j);
        }
    int r0 = updateMode ? target.topRow : 0, c0 = updateMode ? target.leftColumn : 0;
    for (const SMergedRange& merged : m_merged)
      table->mergeCells(OdCellRange(r0 + merged.firstRow, c0 + merged.firstColumn, r0 + merged.lastRow,
                                    c0 + merged.lastColumn));
    for (int i = 0; i < grid->rows; ++i)
      for (int j = 0; j < grid->columns; ++j) {
        const SExcelCell& cell = grid->cells[static_cast<size_t>(i)][static_cast<size_t>(j)];
        if (cell.state != SExcelCell::kRead)
          continue;
        int row = r0 + i, column = c0 + j;
        // If the old range ended at row 4 and the new one ends at row 6, rows 5 and 6 take the
        // spreadsheet's format while the rows before keep the table's own.
        bool beyondPrevious = row > previousBottom || column > previousRight;
        bool restore = keepFormat && !beyondPrevious;
        double textHeight = 0, rowHeight = 0, columnWidth = 0, rotation = 0;
        OdDb::CellAlignment alignment = OdDb::kTopLeft;
        OdCmColor color;
        OdDbObjectId textStyle;
        bool hadContent = table->numContents(row, column) > 0;
        // Read before deleteContent, since the format is set again on the new content below. A
        // cell without content has no content 0 to ask, hence the index -1.
        if (restore) {
          textHeight = table->textHeight(row, column, hadContent ? 0 : -1);
          rowHeight = table->rowHeight(row);
          columnWidth = table->columnWidth(column);
          alignment = table->alignment(row, column);
          rotation = table->rotation(row, column, hadContent ? 0 : -1);
          color = table->contentColor(row, column, hadContent ? 0 : -1);
          textStyle = table->textStyle(row, column, hadContent ? 0 : -1);
        }
        table->deleteContent(row, column);
        table->setDataType(row, column, OdValue::kString, OdValue::kUnitless);
        table->setValue(row, column, 0, buildCellMText(cell.text, cell), OdValue::kConvertTextToValue);
        if (!restore) {
          applyCellFormat(cell, table, row, column);
        } else {
          table->setTextHeight(row, column, 0, textHeight);
          table->setRowHeight(row, rowHeight);
          table->setColumnWidth(column, columnWidth);
          table->setAlignment(row, column, alignment);
          table->setRotation(row, column, 0, rotation);
          table->setContentColor(row, column, 0, color);
          table->setTextStyle(row, column, 0, textStyle);
        }
        // The lock bit is added to the present state, so the cell's other flags survive.
        TableCmdUtil::setCellStateRange(table, row, column, table->cellState(row, column) | OdDb::kCellStateContentLocked,
                                        true);
      }
    // The binding spans the whole grid, including covered and dropped cells passed over above. A
    // null id leaves the table unbound.
    if (!linkId.isNull())
      table->setDataLink(OdCellRange(r0, c0, r0 + grid->rows - 1, c0 + grid->columns - 1), linkId, true);
    return 1;
  } catch (...) {
    return 0;
  }
}
