// Reading a link's workbook into its record, and the tables made or
// refreshed from a link.
#include "datalink/DataLinkInfo.h"
#include "datalink/ExcelAutomation.h"
#include "host/DocManager.h"
#include "oda/DbDatabase.h"
#include "util/CellRanges.h"
#include "util/DrawingTools.h"
#include "util/TextTools.h"

namespace TableCmdUtil {

// The list is cleared even if the file does not exist, and Excel is started only for a path that
// does.
bool readSheetList(const OdString& file, std::vector<SExcelSheetInfo>& sheets) {
  sheets.clear();
  return TableCmdUtil::pathExists(file) && readExcelSheetList(file, sheets);
}

}  // namespace TableCmdUtil

// True says only that the record was complete, not that the workbook could be read. Callers check
// isReady() afterwards, as updateTableRanges does.
bool SDataLinkInfo::loadSheetInfo() {
  if (!isComplete())
    return false;
  OdString fullPath = TableCmdUtil::getDataLinkFullPath(*this);
  sheets.clear();
  if (TableCmdUtil::pathExists(fullPath))
    readExcelSheetList(fullPath, sheets);
  if (linkType == kWholeSheet) {
    // If the sheet is not in the list, the position is negative and the bounds keep their earlier
    // values.
    int position = findSheetByName(sheets, sheetName);
    if (position >= 0) {
      const SExcelSheetInfo& sheet = sheets[static_cast<size_t>(position)];
      // Bounds count from 1 and include both ends: a sheet with 40 used rows and 6 used columns
      // gives rows 1 to 40 and columns 1 to 6.
      firstRow = 1;
      lastRow = sheet.usedRows;
      firstColumn = 1;
      lastColumn = sheet.usedColumns;
    }
  } else if (linkType == kCellRange) {
    parseRange(rangeText);
  }
  return true;
}

void SDataLinkInfo::createTable(OdDbEntity*& table, bool placeAtOrigin) const {
  table = nullptr;
  OdDbDatabase* database = TableCmdUtil::currentDatabase();
  if (!isReady() || !database)
    return;
  // Works on a copy because the session needs the full path while this record must stay unchanged.
  SDataLinkInfo resolved = *this;
  resolved.filePath = TableCmdUtil::getDataLinkFullPath(*this);
  if (!TableCmdUtil::pathExists(resolved.filePath))
    return;
  CExcelAutomation session(database);
  OdDbTable* made = nullptr;
  if (!session.createTable(resolved, made) || !made)
    return;
  table = made;
  if (placeAtOrigin)
    TableCmdUtil::placeEntityInUcs(made, database, OdGePoint3d());
  else if (TableCmdUtil::isWritable(made))
    made->setColorIndex(7);
}

// Refreshes one linked range of a table that the caller has open for write. The resolved path
// stays in this record afterwards.
bool SDataLinkInfo::updateTable(OdDbTable* table, const OdCellRange& range) {
  if (!table || !TableCmdUtil::isWritable(table) || range.topRow < 0 || range.leftColumn < 0 || range.bottomRow < 0 ||
      range.rightColumn < 0)
    return false;
  OdDbDatabase* database = TableCmdUtil::currentDatabase();
  if (!database)
    return false;
  filePath = TableCmdUtil::getDataLinkFullPath(*this);
  if (!TableCmdUtil::pathExists(filePath))
    return false;
  // The stored range may reach beyond the table, so a clamped copy is used.
  OdCellRange clamped = range;
  TableCmdUtil::clampCellRange(table, clamped);
  CExcelAutomation session(database);
  bool refreshed = session.updateTableRangeFormatted(*this, clamped, table) != 0;
  // The outcome is recorded on the link either way. The returns above come before any attempt, so
  // they leave the link's time and status alone.
  writeToDataLinkId(linkId, true, refreshed);
  return refreshed;
}
