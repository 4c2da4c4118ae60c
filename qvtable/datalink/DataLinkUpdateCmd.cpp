/*
 * Asks whether linked tables are to be updated or written out, carries that out and prints the
 * counts. execute loads the drawing's links first, and both directions then work from that loaded
 * list. The ways to choose an update, by picked tables, by link name or for all links, meet in
 * updateTableRanges, which refreshes the ranges and adds their identifiers to two shared sets.
 * reportUpdateCounts derives its numbers from those sets, so it has to run after the updates.
 * Writing keeps its own running sums instead, and updateDataLinks runs the full update without
 * prompts or counts.
 */
#include "datalink/DataLinkUpdateCmd.h"

#include <cstdio>
#include <new>

#include "core/OpenTable.h"
#include "core/ResText.h"
#include "datalink/LinkedRanges.h"
#include "host/EdInput.h"
#include "host/ResBuf.h"
#include "oda/DbDataLink.h"
#include "oda/RxClass.h"
#include "util/DrawingTools.h"
#include "util/TextTools.h"

RXCOMMAND_DEFINE_DESC(CQvDataLinkUpdateCmd)

namespace {

// "<table>-<link>-<top>-<bottom>-<left>-<right>" of a range an update met.
OdString rangeIdentifier(const OdDbObjectId& tableId, const OdDbObjectId& linkId, const OdCellRange& range) {
  // Four 32-bit numbers of at most 11 characters, each after a dash, take 48 characters, so 64
  // leaves room for the terminator. Top 0, bottom 4, left 1 and right 3 give "-0-4-1-3".
  wchar_t bounds[64];
  std::swprintf(bounds, 64, L"-%d-%d-%d-%d", range.topRow, range.bottomRow, range.leftColumn, range.rightColumn);
  return TableCmdUtil::objectIdText(tableId) + L"-" + TableCmdUtil::objectIdText(linkId) + bounds;
}

void printCount(unsigned id, const wchar_t* pattern, int count) {
  // The finished message is passed as an argument and not as the format, so a percent sign in a
  // translated text is printed as it is.
  qvutPrintf(L"%ls", TableCmdUtil::filled(tableText(id, pattern), {OdString().format(L"%d", count)}).c_str());
}

}  // namespace

int& dataLinkUpdateOption() {
  static int option = 0;
  return option;
}

RxCommand* createDataLinkUpdateCmd() {
  return new (std::nothrow) CQvDataLinkUpdateCmd;
}

// Returns the status of the prompt that ended the command, or RTNORM when the drawing has no links
// to work on.
int CQvDataLinkUpdateCmd::execute() {
  links.loadFromDrawing(true);
  if (links.isEmpty()) {
    qvutPrintf(L"%ls", tableText(10451, L"\nNo data links exist in the current drawing.\nTo create a data link, use "
                                        L"the DATALINK command.")
                           .c_str());
    return RTNORM;
  }
  // A reference, so the assignments below change the default that the next run of the command
  // offers.
  int& option = dataLinkUpdateOption();
  OdString current = option == 0 ? tableText(10453, L"Update data link") : tableText(10454, L"Write data link");
  OdString prompt =
    TableCmdUtil::filled(tableText(10452, L"\nSelect an option [Update data link/Write data link] <%s>: "), {current});
  for (;;) {
    qvedInitGet(0, L"Update Write _Update Write");
    wchar_t reply[256] = L"";
    int status = qvedGetKword(prompt, reply, 256);
    if (status == RTNORM) {
      if (OdString(reply).iCompare(L"Update") == 0) {
        runUpdate();
        // Only a typed keyword changes the remembered option. Pressing Enter repeats the current
        // one.
        option = 0;
        return status;
      }
      if (OdString(reply).iCompare(L"Write") == 0) {
        runWrite();
        option = 1;
        return status;
      }
      continue;
    }
    if (status == RTNONE) {
      if (option == 0)
        runUpdate();
      else
        runWrite();
      return status;
    }
    if (status == RTCAN)
      return status;
  }
}

// Picked tables take precedence over a keyword. With neither, keyword keeps its -1 and nothing is
// updated or reported.
void CQvDataLinkUpdateCmd::runUpdate() {
  OdDbObjectIdArray tables;
  int keyword = -1;
  if (!TableCmdUtil::selectTables(tableText(10455, L"\nSelect objects or [Data link/all data linKs]:"),
                                  {OdDbTable::desc()}, {L"Data", L"linKs", L"_Data", L"linKs"}, tables, keyword))
    return;
  if (tables.size() > 0)
    collectFromSelection(tables);
  else if (keyword == 0)
    updateByName();
  else if (keyword == 1)
    updateAll();
}

// Asks until a known name is given or the input ends with another status than RTNORM. An empty
// answer or "?" lists the names and an unknown name is reported; both lead back to the prompt.
void CQvDataLinkUpdateCmd::updateByName() {
  const OdString prompt = tableText(10456, L"\nEnter data link name or [?]:");
  wchar_t reply[512] = L"";
  for (;;) {
    qvedInitGet(0, L"?");
    if (qvedGetString(1, prompt, reply, 512) != RTNORM)
      return;
    const OdString name(reply);
    if (name.isEmpty() || name.iCompare(L"?") == 0) {
      OdString names = tableText(10457, L"\nData links in Drawing:\n----------------------\n");
      for (const SDataLinkInfo& info : links.records())
        names += info.name + L"\n";
      qvutPrintf(L"%ls", names.c_str());
      continue;
    }
    for (const SDataLinkInfo& info : links.records())
      if (info.name.iCompare(name) == 0) {
        updateLinkTables(info.linkId);
        reportUpdateCounts();
        return;
      }
    qvutPrintf(L"%ls", TableCmdUtil::filled(tableText(10460, L"\nData link %s does not exist.\n"), {name}).c_str());
  }
}

// The picked tables only serve to find links. Each link is then refreshed in all the tables
// getTablesOfDataLink returns for it, so tables outside the selection can change too.
void CQvDataLinkUpdateCmd::collectFromSelection(const OdDbObjectIdArray& tables) {
  if (tables.size() == 0)
    return;
  OdDbObjectIdArray linkIds;
  std::set<OdDbObjectId> seen;
  for (unsigned i = 0; i < tables.size(); ++i) {
    OdDbObjectIdArray ofTable;
    TableCmdUtil::getTableDataLinks(tables[i], ofTable);
    // The set drops repeats while the array keeps the order of discovery: tables with links A,
    // then A and B, give A, B.
    for (unsigned k = 0; k < ofTable.size(); ++k)
      if (seen.insert(ofTable[k]).second)
        linkIds.append(ofTable[k]);
  }
  for (unsigned i = 0; i < linkIds.size(); ++i)
    updateLinkTables(linkIds[i]);
  reportUpdateCounts();
}

void CQvDataLinkUpdateCmd::updateAll() {
  for (const SDataLinkInfo& info : links.records()) {
    OdRxClass* cls = info.linkId.isNull() ? nullptr : info.linkId.objectClass();
    if (!cls || !cls->isDerivedFrom(OdDbDataLink::desc()))
      continue;
    OdDbObjectIdArray tables;
    TableCmdUtil::collectLinkedTables(info.linkId, tables, true);
    // The null id means no filter, so all linked ranges of the table are refreshed. A table
    // returned for two links is visited twice, yet its ranges count once because the sets hold
    // identifiers.
    for (unsigned i = 0; i < tables.size(); ++i)
      updateTableRanges(tables[i], OdDbObjectId());
  }
  reportUpdateCounts();
}

void CQvDataLinkUpdateCmd::updateLinkTables(const OdDbObjectId& linkId) {
  if (linkId.isNull())
    return;
  OdDbObjectIdArray tables;
  TableCmdUtil::getTablesOfDataLink(linkId, tables);
  for (unsigned i = 0; i < tables.size(); ++i)
    updateTableRanges(tables[i], linkId);
}

bool CQvDataLinkUpdateCmd::updateTableRanges(const OdDbObjectId& tableId, const OdDbObjectId& linkFilter) {
  if (tableId.isNull())
    return false;
  LinkRangeMap ranges;
  if (!TableCmdUtil::getTableLinkRangesById(tableId, ranges))
    return false;
  OdDbTable* table = nullptr;
  if (openTableById(table, tableId, OdDb::kForWrite) != eOk)
    return false;
  // The table stays open for write through the whole loop, since updateTable writes into it; the
  // guard closes it on return.
  ClosedOnExit<OdDbTable> closing(table);
  for (const auto& link : ranges) {
    if (!linkFilter.isNull() && link.first != linkFilter)
      continue;
    // Ranges are counted as found before the link is looked up. If its record is missing or not
    // ready, they show up later as ranges that could not be updated.
    for (const OdCellRange& range : link.second)
      foundRanges.insert(rangeIdentifier(tableId, link.first, range));
    SDataLinkInfo info;
    if (!links.findById(link.first, info))
      continue;
    // The result is not needed because isReady() decides right after. info is a local copy, so the
    // changes made to it while loading and updating do not reach the command's list.
    info.loadSheetInfo();
    if (!info.isReady())
      continue;
    for (const OdCellRange& range : link.second)
      if (info.updateTable(table, range))
        updatedRanges.insert(rangeIdentifier(tableId, link.first, range));
  }
  // True says that the table was processed, not that a range was refreshed; updatedRanges holds
  // that.
  return true;
}

void CQvDataLinkUpdateCmd::reportUpdateCounts() {
  if (!reportCounts)
    return;
  // An identifier enters updatedRanges only after it entered foundRanges, so the difference cannot
  // be negative. With 5 found and 3 updated, 2 are reported as not updated.
  int found = static_cast<int>(foundRanges.size()), updated = static_cast<int>(updatedRanges.size());
  printCount(10458, L"\n%d object(s) found.", found);
  if (found == 0)
    return;
  if (found - updated > 0)
    printCount(10463, L"\n%d object(s) could not be updated.", found - updated);
  printCount(10459, L"\n%d object(s) updated successfully.", updated);
}

void CQvDataLinkUpdateCmd::runWrite() {
  OdDbObjectIdArray tables;
  int keyword = -1;
  if (TableCmdUtil::selectTables(OdString(), {OdDbTable::desc()}, {}, tables, keyword) && tables.size() > 0)
    writeDataLinks(tables, links);
}

// Static and given its list as a parameter, so it can be used without a command object.
void CQvDataLinkUpdateCmd::writeDataLinks(const OdDbObjectIdArray& tables, CDataLinkInfoList& links) {
  if (tables.size() == 0 || links.isEmpty())
    return;
  int found = 0, written = 0, refused = 0;
  for (unsigned i = 0; i < tables.size(); ++i) {
    // Tables on locked layers are passed over before anything is counted, so they do not appear in
    // the number found.
    if (TableCmdUtil::isOnLockedLayer(tables[i]))
      continue;
    OdDbTable* table = nullptr;
    // Read access is enough, as the data goes from the table to the workbook.
    if (openTableById(table, tables[i], OdDb::kForRead) != eOk)
      continue;
    int tableFound = 0, tableWritten = 0, tableRefused = 0;
    TableCmdUtil::updateTablesFromDataLink(table, links, tableFound, tableWritten, tableRefused);
    table->close();
    found += tableFound;
    written += tableWritten;
    refused += tableRefused;
  }
  printCount(10458, L"\n%d object(s) found.", found);
  if (refused > 0)
    printCount(10467, L"\n%d data link(s) do not allow their data to be written out.", refused);
  if (found < 1)
    return;
  // Refused links have their own message and are taken out here: 6 found, 1 refused and 3 written
  // leave 2 that could not be written.
  if (found != written && found - refused - written > 0)
    printCount(10461, L"\n%d data link(s) could not be written out.", found - refused - written);
  printCount(10462, L"\n%d data link(s) written out successfully.", written);
}

namespace TableCmdUtil {

void updateDataLinks() {
  CQvDataLinkUpdateCmd update;
  // Must be set before updateAll, which ends by calling reportUpdateCounts.
  update.reportCounts = false;
  update.links.loadFromDrawing(true);
  update.updateAll();
}

}  // namespace TableCmdUtil
