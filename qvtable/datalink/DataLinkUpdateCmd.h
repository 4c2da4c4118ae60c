// DATALINKUPDATE: refreshes linked table ranges from their spreadsheets,
// or writes them back, with counts of what it reached. The refresh engine
// is also used silently by the table module's own services.
#pragma once
#include <set>

#include "core/CmdManager.h"
#include "datalink/DataLinkInfo.h"

class CQvDataLinkUpdateCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"DataLinkUpdateCmd"; }
  int execute() override;

  void collectFromSelection(const OdDbObjectIdArray& tables);
  void updateAll();
  void updateLinkTables(const OdDbObjectId& linkId);
  // Refreshes the table's ranges of the link (all links for a null id);
  // false when it has none or does not open for write.
  bool updateTableRanges(const OdDbObjectId& tableId, const OdDbObjectId& linkFilter);
  void reportUpdateCounts();
  static void writeDataLinks(const OdDbObjectIdArray& tables, CDataLinkInfoList& links);

  void runUpdate();
  void updateByName();
  void runWrite();

  CDataLinkInfoList links;
  // Identifiers of the linked ranges reached and of those refreshed; they
  // only grow, so a range reached twice counts once.
  std::set<OdString> foundRanges, updatedRanges;
  bool reportCounts = true;
};

RxCommand* createDataLinkUpdateCmd();

// The option DATALINKUPDATE offers: 0 update, 1 write. Kept for the
// session only.
int& dataLinkUpdateOption();

namespace TableCmdUtil {
// Refreshes every linked table of the current drawing, silently.
void updateDataLinks();
}  // namespace TableCmdUtil
