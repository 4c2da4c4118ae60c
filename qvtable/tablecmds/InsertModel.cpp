/*
 * Gives new tables their row styles, heights and placement, and builds the sample table that
 * previews a style. STablePreview keeps the table between calls: buildFromStyle makes it,
 * applyStyle fills in styles and sample texts, and clearContents works on the table already there.
 * The style id has to be set before buildFromStyle, which otherwise returns without a table. The
 * per-document command records are reached through one function, whose static object is made while
 * the module loads.
 */
#include "tablecmds/InsertModel.h"

#include "core/OpenTable.h"
#include "core/ResText.h"
#include "host/Ucs.h"
#include "oda/DbDatabase.h"
#include "sharedkit/tvutads.h"

STableCmdData::STableCmdData() : largeTableAnswer(tableText(10229, L"Y")) {}

QvApDataManager<STableCmdData>& tableCmdData() {
  static QvApDataManager<STableCmdData> records;
  return records;
}

namespace {
// The per-drawing records exist, and follow the documents, from load on.
const bool g_recordsMade = (tableCmdData(), true);
}  // namespace

void applyNewTableRowStyles(OdDbTable* table, int rows, const OdString& first, const OdString& second,
                            const OdString& others) {
  // Asking for more rows than the table has is harmless: 5 rows asked of a 3 row table style rows
  // 0 to 2.
  rows = std::min(rows, table->numRows());
  for (int r = 0; r < rows; ++r) {
    const OdString& shown = r == 0 ? first : r == 1 ? second : others;
    table->setCellStyle(r, -1, TableCellUtil::getCellStyleDisplayName(shown));
  }
}

void applyEstimatedRowHeights(OdDbTable* table, TableCellUtil::TableStyleNameMap& styles, int lines) {
  for (int r = 0; r < table->numRows(); ++r) {
    // Column -1 stands for the row as a whole. A row without a style of its own is measured by the
    // effective style of its first cell.
    OdString style = table->cellStyle(r, -1);
    if (style.isEmpty())
      style = table->effectiveCellStyle(r, 0);
    table->setRowHeight(r, TableCellUtil::estimateTextSize(styles, style, lines));
  }
}

void placeInUcs(OdDbTable* table) {
  // The normal is computed from the two UCS axes, so the table lies in the UCS plane even when
  // that is tilted in the world.
  table->setNormal(ucsXDir().crossProduct(ucsYDir()).normal());
  table->setDirection(ucsXDir());
}

// Whoever takes the table over must clear ownsTable, or it is deleted here as well.
STablePreview::~STablePreview() {
  if (ownsTable)
    delete table;
}

void STablePreview::buildFromStyle() {
  OdDbTableStyle* style = nullptr;
  if (tableStyleId.isNull() || openTableStyleById(style, tableStyleId, OdDb::kForRead) != eOk)
    return;
  // An earlier preview is dropped only once the new style has opened; if it does not open, the old
  // table stays.
  if (ownsTable)
    delete table;
  table = new OdDbTable;
  table->setTableStyle(tableStyleId);
  table->setSize(10, 3);
  OdDbDatabase* database = tableStyleId.database();
  OdDb::LineWeight weight = database->getCELWEIGHT();
  table->setLineWeight(weight);
  for (int r = 0; r < table->numRows(); ++r)
    for (int c = 0; c < table->numColumns(); ++c)
      table->setGridLineWeight(r, c, OdDb::kAllGridLines, weight);
  table->setColor(database->cecolor());
  // Has to come before the heights are read below, because it sets the text heights of the cells.
  applyStyle(style);
  double height = 0;
  // Rows 0 to 2 cover the three row styles, since later rows repeat the third. A greatest text
  // height of 0.25 makes the table 5 high and 1.5 wide; with no positive height the size is left
  // as it was.
  for (int r = 0; r < 3; ++r)
    height = std::max(height, table->textHeight(r, 0));
  if (height > 0) {
    table->setHeight(20 * height);
    table->setWidth(6 * height);
  }
  table->setPosition(OdGePoint3d());
  table->setNormal(OdGeVector3d::kZAxis);
  table->generateLayout();
  style->close();
}

void STablePreview::applyStyle(const OdDbTableStyle* style) {
  if (!table || !style)
    return;
  // Display names are used to look styles up and to set them; the names as stored in the fields
  // are what the cells show as text.
  const OdString names[3] = {TableCellUtil::getCellStyleDisplayName(firstRowStyle),
                             TableCellUtil::getCellStyleDisplayName(secondRowStyle),
                             TableCellUtil::getCellStyleDisplayName(otherRowStyle)};
  const OdString shown[3] = {firstRowStyle, secondRowStyle, otherRowStyle};
  table->setFlowDirection(style->flowDirection());
  for (int r = 0; r < table->numRows(); ++r) {
    // Rows 0 and 1 have their own style and later ones share the third: row 5 gives 2.
    int kind = r < 2 ? r : 2;
    bool merged = style->isMergeAllEnabled(names[kind]);
    table->enableMergeAll(r, -1, merged);
    if (merged)
      table->setCellStyle(r, -1, names[kind]);
    // In a merged row only the first cell is filled, as it stands for the whole row.
    for (int c = 0; c < (merged ? 1 : table->numColumns()); ++c) {
      table->setCellStyle(r, c, names[kind]);
      table->setValue(r, c, 0, OdValue(shown[kind]), OdValue::kParseOptionNone);
      table->setTextHeight(r, c, 0, style->textHeight(names[kind]));
      table->setTextStyle(r, c, 0, style->textStyle(names[kind]));
    }
  }
}

void STablePreview::clearContents() {
  OdDbTableStyle* style = nullptr;
  if (!table || openTableStyleById(style, tableStyleId, OdDb::kForRead) != eOk)
    return;
  table->deleteContent(OdCellRange(0, 0, table->numRows() - 1, table->numColumns() - 1));
  applyStyle(style);
  table->generateLayout();
  style->close();
}

// A null pointer counts as off and sets 0.
void restoreQTextMode(const bool* wasOne) {
  tvutads::setVar(L"QTEXTMODE", static_cast<short>(wasOne && *wasOne ? 1 : 0));
}
