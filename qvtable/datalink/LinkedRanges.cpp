/*
 * Ties tables to the spreadsheet ranges behind them in both directions. A walk over a table's
 * cells yields its links with their ranges, while a scan of the drawing's block records finds the
 * tables that hold a hard pointer to a link. An edited cell marks its linked range under a text
 * key; the write-back builds the same keys from the walk, takes the marks, then compares and saves
 * cell by cell through Excel. A refresh goes the other way: it gathers the ranges bound to one
 * link, then opens each table for writing, copies the new data and binds the resulting range.
 */
#include "datalink/LinkedRanges.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "core/OpenTable.h"
#include "datalink/ExcelAutomation.h"
#include "host/DocManager.h"
#include "oda/DbDataLink.h"
#include "oda/RxClass.h"
#include "oda/DbDatabase.h"
#include "util/DrawingTools.h"
#include "oda/DbMText.h"
#include "util/CellRanges.h"

namespace {

// Linked ranges edited in the table editor since their last write-back.
std::map<OdString, bool>& editedLinkRanges() {
  // One map serves the whole process. A range whose mark was taken stays in it with false, which
  // counts the same as a missing key.
  static std::map<OdString, bool> marks;
  return marks;
}

// What a cell shows without its MText codes, paragraphs as line feeds.
OdString plainCellText(const OdDbTable* table, int row, int column) {
  OdString formatted = table->value(row, column, 0).format(OdString(), OdValue::kFormatOptionNone);
  OdDbMText mtext;
  mtext.setContents(formatted);
  std::wstring plain = mtext.text().str();
  // Each replacement shortens the string, so the loop ends even for \r\r\n, which becomes a single
  // \n.
  for (size_t at; (at = plain.find(L"\r\n")) != std::wstring::npos;)
    plain.replace(at, 2, L"\n");
  return plain.c_str();
}

}  // namespace

namespace TableCmdUtil {

// The number is the id's stub pointer, so keys made from it hold for the running session and must
// not be stored.
OdString objectIdText(const OdDbObjectId& id) {
  if (id.isNull())
    return OdString();
  wchar_t text[32];
  std::swprintf(text, 32, L"%" PRIu64, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(id.stub())));
  return text;
}

// Takes a range at the first of its cells met and marks all of it as covered, so it is listed
// once. A range over rows 1 to 3 and columns 0 to 2 is added at cell (1,0); its other eight cells
// are skipped.
bool getTableLinkRanges(const OdDbTable* table, LinkRangeMap& out) {
  out.clear();
  if (!table)
    return false;
  int rows = table->numRows(), columns = table->numColumns();
  std::vector<std::vector<bool>> covered(static_cast<size_t>(rows), std::vector<bool>(static_cast<size_t>(columns)));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      if (covered[static_cast<size_t>(r)][static_cast<size_t>(c)] || !table->isLinked(r, c))
        continue;
      OdDbObjectId link = table->getDataLink(r, c);
      if (link.isNull())
        continue;
      OdCellRange range = table->getDataLinkRange(r, c);
      if (hasNegativeBound(range))
        continue;
      // Marking stops at the table's edge because covered has no entries beyond it; the range
      // stored in out keeps its full bounds.
      for (int rr = range.topRow; rr <= std::min(range.bottomRow, rows - 1); ++rr)
        for (int cc = range.leftColumn; cc <= std::min(range.rightColumn, columns - 1); ++cc)
          covered[static_cast<size_t>(rr)][static_cast<size_t>(cc)] = true;
      out[link].push_back(range);
    }
  return !out.empty();
}

bool getTableLinkRangesById(const OdDbObjectId& tableId, LinkRangeMap& out) {
  out.clear();
  OdDbTable* table = nullptr;
  if (openTableById(table, tableId, OdDb::kForRead) != eOk)
    return false;
  ClosedOnExit<OdDbTable> closing(table);
  return getTableLinkRanges(table, out);
}

// Links are appended to whatever out already holds; the result speaks for this table alone, since
// it comes from seen.
bool getTableDataLinks(const OdDbObjectId& tableId, OdDbObjectIdArray& out) {
  OdDbTable* table = nullptr;
  if (openTableById(table, tableId, OdDb::kForRead) != eOk)
    return false;
  ClosedOnExit<OdDbTable> closing(table);
  std::set<OdDbObjectId> seen;
  for (int r = 0; r < table->numRows(); ++r)
    for (int c = 0; c < table->numColumns(); ++c) {
      if (!table->isLinked(r, c))
        continue;
      OdDbObjectId link = table->getDataLink(r, c);
      if (!link.isNull() && seen.insert(link).second)
        out.append(link);
    }
  return !seen.empty();
}

// Adds to out without clearing it. A linked cell with a null link id leaves allLinked true but
// adds nothing, and cells beyond the table's edge are not looked at.
bool getRangeDataLinks(const OdDbObjectId& tableId, const OdCellRange& range, std::set<OdDbObjectId>& out,
                       bool& allLinked) {
  allLinked = false;
  if (tableId.isNull() || hasNegativeBound(range))
    return false;
  OdDbTable* table = nullptr;
  if (openTableById(table, tableId, OdDb::kForRead) != eOk)
    return false;
  ClosedOnExit<OdDbTable> closing(table);
  allLinked = true;
  for (int r = range.topRow; r <= std::min(range.bottomRow, table->numRows() - 1); ++r)
    for (int c = range.leftColumn; c <= std::min(range.rightColumn, table->numColumns() - 1); ++c) {
      if (!table->isLinked(r, c)) {
        allLinked = false;
        continue;
      }
      OdDbObjectId link = table->getDataLink(r, c);
      if (!link.isNull())
        out.insert(link);
    }
  return !out.empty();
}

// The object writes its fields into a filer that keeps nothing but ids, so a reference is found
// without a walk over the cells. Soft pointers do not count.
bool tableReferencesLink(const OdDbObjectId& linkId, const OdDbObjectId& objectId) {
  OdDbObject* object = nullptr;
  if (objectId.isNull() || oddbOpenObject(object, objectId, OdDb::kForRead, true) != eOk)
    return false;
  ArxDbgReferenceFiler filer;
  object->dwgOutFields(&filer);
  object->close();
  return std::find(filer.hardPointerIds.begin(), filer.hardPointerIds.end(), linkId) != filer.hardPointerIds.end();
}

bool collectLinkedTables(const OdDbObjectId& linkId, OdDbObjectIdArray& out, bool all) {
  out.clear();
  OdDbDatabase* database = TableCmdUtil::currentDatabase();
  if (!database || linkId.isNull())
    return false;
  OdDbBlockTable* blocks = nullptr;
  if (oddbOpenObjectAs(blocks, database->getBlockTableId(), OdDb::kForRead) != eOk)
    return false;
  std::vector<OdDbObjectId> records = blocks->recordIds();
  blocks->close();
  for (const OdDbObjectId& recordId : records) {
    if (recordId.isErased())
      continue;
    OdDbBlockTableRecord* record = nullptr;
    if (openBlockTableRecordById(record, recordId, OdDb::kForRead) != eOk)
      continue;
    std::vector<OdDbObjectId> entities = record->entityIds();
    record->close();
    for (const OdDbObjectId& id : entities) {
      // The id itself tells the class, which spares opening entities that are no tables; derived
      // table classes pass too.
      OdRxClass* cls = id.objectClass();
      if (!cls || !cls->isDerivedFrom(OdDbTable::desc()) || !tableReferencesLink(linkId, id))
        continue;
      out.append(id);
      if (!all)
        return true;
    }
  }
  return out.size() > 0;
}

bool getTablesOfDataLink(const OdDbObjectId& linkId, OdDbObjectIdArray& out) {
  out.clear();
  if (linkId.isNull() || !linkId.objectClass() || !linkId.objectClass()->isDerivedFrom(OdDbDataLink::desc()))
    return false;
  return collectLinkedTables(linkId, out, true);
}

// Table number 100, link number 200, rows 1 to 3 and columns 0 to 2 give 1002001-3-0-2. The bounds
// are part of the key, so a resized range gets a new key and its old mark no longer applies.
OdString linkRangeKey(const OdDbObjectId& tableId, const OdDbObjectId& linkId, const OdCellRange& range) {
  wchar_t bounds[64];
  std::swprintf(bounds, 64, L"%d-%d-%d-%d", range.topRow, range.bottomRow, range.leftColumn, range.rightColumn);
  return objectIdText(tableId) + objectIdText(linkId) + bounds;
}

void getLinkRangeKeys(const OdDbObjectId& tableId, const LinkRangeMap& ranges, std::vector<OdString>& out) {
  out.clear();
  if (tableId.isNull())
    return;
  for (const auto& link : ranges)
    for (const OdCellRange& range : link.second)
      out.push_back(linkRangeKey(tableId, link.first, range));
}

// Must produce the same key as getLinkRangeKeys, or marks would not be found; both therefore use
// the full bounds from getDataLinkRange.
void getCellKey(const OdDbObject* object, int row, int column, OdString& out) {
  out = OdString();
  auto* table = odrxCast<OdDbTable>(const_cast<OdDbObject*>(object));
  if (!table || row < 0 || column < 0 || row >= table->numRows() || column >= table->numColumns() ||
      !table->isLinked(row, column))
    return;
  OdDbObjectId link = table->getDataLink(row, column);
  OdCellRange range = table->getDataLinkRange(row, column);
  if (link.isNull() || hasNegativeBound(range))
    return;
  out = linkRangeKey(table->objectId(), link, range);
}

void markEditedCell(const OdDbObject* table, int row, int column) {
  OdString key;
  getCellKey(table, row, column, key);
  if (!key.isEmpty())
    editedLinkRanges()[key] = true;
}

// All or nothing: one unmarked key gives false and leaves the marks as they are. With two ranges
// and one edited, its mark waits; once the other is edited too, the call returns true and resets
// both.
bool takeEditedRangeMarks(const std::vector<OdString>& keys) {
  if (keys.empty())
    return false;
  std::map<OdString, bool>& marks = editedLinkRanges();
  for (const OdString& key : keys) {
    auto found = marks.find(key);
    if (found == marks.end() || !found->second)
      return false;
  }
  for (const OdString& key : keys)
    marks[key] = false;
  return true;
}

void updateTablesFromDataLink(OdDbObject* object, CDataLinkInfoList& links, int& found, int& written,
                              int& notAllowed) {
  found = written = notAllowed = 0;
  auto* table = odrxCast<OdDbTable>(object);
  if (!table || links.isEmpty())
    return;
  LinkRangeMap ranges;
  if (!getTableLinkRanges(table, ranges))
    return;
  std::vector<OdString> keys;
  getLinkRangeKeys(table->objectId(), ranges, keys);
  // Every linked range edited since the last write-back: the workbook is
  // saved even when no cell differs.
  bool force = takeEditedRangeMarks(keys);
  // Sheet information is loaded once per link and serves all its ranges. Ranges of unknown links
  // still count as found; those of data-extraction links count as notAllowed and are refused by
  // writeRangeToExcel.
  for (const auto& link : ranges) {
    SDataLinkInfo info;
    bool ready = false;
    bool known = links.findById(link.first, info);
    if (known) {
      info.loadSheetInfo();
      ready = info.isReady();
    }
    for (const OdCellRange& range : link.second) {
      ++found;
      if (known && info.isExtraction())
        ++notAllowed;
      if (ready && info.writeRangeToExcel(table, range, force))
        ++written;
    }
  }
}

void copyLinkedRangeFrom(OdDbObject* object, const OdCellRange& range, OdDbTable* source, OdCellRange& newRange) {
  newRange = OdCellRange(-1, -1, -1, -1);
  auto* target = odrxCast<OdDbTable>(object);
  if (!target || !source || !isWritable(target) || !isValidCellRange(target, range) ||
      source->numRows() < 1 || source->numColumns() < 1)
    return;
  int sourceRows = source->numRows(), sourceColumns = source->numColumns();
  newRange = range;
  // One row comes off for the source's title row. A range starting at row 2, column 1 and a source
  // of 5 rows by 3 columns give rows 2 to 5 and columns 1 to 3.
  newRange.bottomRow = range.topRow + sourceRows - 2;
  newRange.rightColumn = range.leftColumn + sourceColumns - 1;
  if (newRange == range || hasNegativeBound(newRange) || !isValidCellRange(source, newRange))
    return;
  moveLinkedRange(target, range, newRange);
  target->deleteContent(newRange);
  target->copyFrom(source, 0);
  for (int r = 1; r < sourceRows; ++r)
    for (int c = 0; c < sourceColumns; ++c)
      setCellStateRange(target, r, c, target->cellState(r, c) | OdDb::kCellStateContentLocked, false);
}

void refreshTablesOfDataLink(const OdDbObjectId& linkId, OdDbTable* source) {
  if (linkId.isNull() || !source)
    return;
  OdDbObjectIdArray tables;
  getTablesOfDataLink(linkId, tables);
  // Filled while the tables are open for reading, before the second loop opens each one for
  // writing.
  std::vector<std::pair<OdDbObjectId, std::vector<OdCellRange>>> gathered;
  for (unsigned i = 0; i < tables.size(); ++i) {
    if (tables[i].objectClass() != OdDbTable::desc())
      continue;
    LinkRangeMap ranges;
    getTableLinkRangesById(tables[i], ranges);
    auto mine = ranges.find(linkId);
    if (mine != ranges.end())
      gathered.emplace_back(tables[i], mine->second);
  }
  for (const auto& entry : gathered) {
    OdDbTable* table = nullptr;
    if (openTableById(table, entry.first, OdDb::kForWrite) != eOk)
      continue;
    ClosedOnExit<OdDbTable> closing(table);
    for (const OdCellRange& range : entry.second) {
      OdCellRange newRange;
      copyLinkedRangeFrom(table, range, source, newRange);
      table->setDataLink(newRange, linkId, true);
    }
  }
}

}  // namespace TableCmdUtil

// True means the workbook was saved. Without force, a range whose cells all match gives false,
// just as a failure does.
bool SDataLinkInfo::writeRangeToExcel(OdDbTable* table, const OdCellRange& range, bool force) {
  if (isExtraction() || !table || !isReady() || !TableCmdUtil::isValidCellRange(table, range))
    return false;
  OdString file = TableCmdUtil::getDataLinkFullPath(*this);
  if (!TableCmdUtil::readSheetList(file, sheets) || sheets.empty() || sheetName.isEmpty())
    return false;
  int sheetNumber = sheetNumberAt(findSheetByName(sheets, sheetName));
  TableCmdUtil::setAutomationMessageFilter();
  QvDispatch application = startExcelApplication();
  if (!application)
    return false;
  QvDispatch workbook;
  bool result = false;
  try {
    // With alerts on, saving over the existing file would wait for an answer in a hidden window.
    application.put(kExcelVisible, QvVariant::boolean(false));
    application.put(kExcelDisplayAlerts, QvVariant::boolean(false));
    openExcelWorkbook(application, file, workbook, false);
    QvDispatch sheet = workbook.getObject(kExcelWorksheets).getObject(kExcelItem, {sheetNumber});
    // A whole-sheet link counts rows and columns from the corner of the used range, other links
    // from the corner of the sheet.
    QvDispatch cells = sheet.getObject(linkType != kWholeSheet ? kExcelCells : kExcelUsedRange);
    // Any one of these protections leaves the sheet unwritten, even with force.
    bool protectedSheet = sheet.get(kExcelProtectContents).flag() || sheet.get(kExcelProtectDrawingObjects).flag() ||
                          sheet.get(kExcelProtectionMode).flag() || sheet.get(kExcelProtectScenarios).flag();
    if (!protectedSheet) {
      bool changed = false;
      for (int r = range.topRow; r <= range.bottomRow; ++r)
        for (int c = range.leftColumn; c <= range.rightColumn; ++c) {
          // With the range starting at (1,0), firstRow 4 and firstColumn 2, table cell (3,1) goes
          // to row 6, column 3.
          int row = firstRow + (r - range.topRow), column = firstColumn + (c - range.leftColumn);
          OdString current;
          getExcelCellText(cells, row, column, current);
          OdString wanted = plainCellText(table, r, c);
          if (current.iCompare(wanted) != 0 && setExcelCellText(cells, row, column, wanted))
            changed = true;
        }
      if (changed || force) {
        workbook.put(kExcelSaved, QvVariant::boolean(true));
        workbook.call(kExcelSaveAs, {file.c_str()});
        result = true;
      }
    }
  } catch (...) {
    result = false;
  }
  // Reached after success and after an exception, since a hidden Excel would otherwise be left
  // running.
  closeExcelWorkbook(workbook);
  quitExcelApplication(application);
  return result;
}
