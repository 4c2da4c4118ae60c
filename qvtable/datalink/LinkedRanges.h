// The bindings of tables to data links: which links a table uses with
// which ranges, which tables use a link, the write-back of linked ranges
// into their spreadsheets, the marks of linked ranges edited since the
// last write-back, and copying a freshly built table into linked ranges.
#pragma once
#include <map>
#include <set>
#include <vector>

#include "datalink/DataLinkInfo.h"
#include "oda/DbFiler.h"
#include "oda/DbTable.h"

using LinkRangeMap = std::map<OdDbObjectId, std::vector<OdCellRange>>;

namespace TableCmdUtil {

// A filer that writes nothing and keeps the ids an object refers to, by
// kind; null ids are left out.
class ArxDbgReferenceFiler : public OdDbDwgFiler {
public:
  FilerType filerType() const override { return kIdFiler; }
  OdDbDatabase* database() const override { return nullptr; }
  void wrBool(bool) override {}
  void wrInt16(int16_t) override {}
  void wrInt32(int32_t) override {}
  void wrInt64(int64_t) override {}
  void wrDouble(double) override {}
  void wrString(const OdString&) override {}
  void wrBytes(const void*, uint32_t) override {}
  void wrSoftPointerId(const OdDbObjectId& id) override { keep(softPointerIds, id); }
  void wrHardPointerId(const OdDbObjectId& id) override { keep(hardPointerIds, id); }
  bool rdBool() override { return false; }
  int16_t rdInt16() override { return 0; }
  int32_t rdInt32() override { return 0; }
  int64_t rdInt64() override { return 0; }
  double rdDouble() override { return 0; }
  OdString rdString() override { return OdString(); }
  void rdBytes(void*, uint32_t) override {}
  OdDbObjectId rdSoftPointerId() override { return OdDbObjectId(); }
  OdDbObjectId rdHardPointerId() override { return OdDbObjectId(); }

  std::vector<OdDbObjectId> hardPointerIds, softPointerIds, hardOwnershipIds, softOwnershipIds;

private:
  static void keep(std::vector<OdDbObjectId>& ids, const OdDbObjectId& id) {
    if (!id.isNull())
      ids.push_back(id);
  }
};

// Each link of the table with its ranges in the order met row by row;
// true when there is one.
bool getTableLinkRanges(const OdDbTable* table, LinkRangeMap& out);
bool getTableLinkRangesById(const OdDbObjectId& tableId, LinkRangeMap& out);
// The table's distinct links in order of first appearance.
bool getTableDataLinks(const OdDbObjectId& tableId, OdDbObjectIdArray& out);
// The links of the linked cells of the range; allLinked tells whether
// every cell of the range is linked.
bool getRangeDataLinks(const OdDbObjectId& tableId, const OdCellRange& range, std::set<OdDbObjectId>& out,
                       bool& allLinked);
bool getTablesOfDataLink(const OdDbObjectId& linkId, OdDbObjectIdArray& out);
// The tables of the current drawing that refer to the link (the first
// only without all).
bool collectLinkedTables(const OdDbObjectId& linkId, OdDbObjectIdArray& out, bool all);
bool tableReferencesLink(const OdDbObjectId& linkId, const OdDbObjectId& objectId);

// An id's value as an unsigned decimal number; empty for a null id.
OdString objectIdText(const OdDbObjectId& id);
// "<table><link><top>-<bottom>-<left>-<right>" of a linked range.
OdString linkRangeKey(const OdDbObjectId& tableId, const OdDbObjectId& linkId, const OdCellRange& range);
void getLinkRangeKeys(const OdDbObjectId& tableId, const LinkRangeMap& ranges, std::vector<OdString>& out);
// The key of the linked range the cell lies in; empty when none.
void getCellKey(const OdDbObject* table, int row, int column, OdString& out);
// Marks the linked range of an edited cell (the table editor calls it).
void markEditedCell(const OdDbObject* table, int row, int column);
// True when every key is marked; the marks are then reset.
bool takeEditedRangeMarks(const std::vector<OdString>& keys);

// Writes every linked range of the table into its spreadsheet; counts
// ranges found, written and refused (data-extraction links).
void updateTablesFromDataLink(OdDbObject* table, CDataLinkInfoList& links, int& found, int& written,
                              int& notAllowed);

// Copies the source table (a title row above its data) into every range
// bound to the link and binds the grown or shrunk ranges.
void refreshTablesOfDataLink(const OdDbObjectId& linkId, OdDbTable* source);
void copyLinkedRangeFrom(OdDbObject* target, const OdCellRange& range, OdDbTable* source, OdCellRange& newRange);

}  // namespace TableCmdUtil
