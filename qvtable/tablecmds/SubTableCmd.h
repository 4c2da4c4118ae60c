// -TABLE: inserts a new table from command-line answers: an empty grid of
// a table style at a point or filling a window, or a copy of a style's
// starting table.
#pragma once
#include "cells/TableSettings.h"
#include "core/CmdManager.h"
#include "datalink/DataLinkInfo.h"
#include "tablecmds/TableJigs.h"

class OdDbTableTemplate;

class CQvsubTableCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  CQvsubTableCmd();
  const wchar_t* cmdClassName() const override { return L"subTableCmd"; }
  int execute() override;

  int promptColumns();
  int promptRows();
  int confirmSize();
  int placeAtPoint();
  // Columns (autoFlags 1) or rows (2) follow the window.
  int placeColumnsByWindow();
  int placeRowsByWindow();
  int placeByWindow();
  int promptStyleName();
  int promptColumnWidth();
  int promptRowHeight();
  int insertFromStyle();
  int promptStartingTableStyle();
  int placeFromStartingTable(const OdDbObjectId& templateId);
  int promptInsertOptions();
  void promptIncludeOption(int bit, unsigned questionId, const wchar_t* question);
  bool askYesNo(const OdString& question);
  int insertFromDataLink();

  TableCellUtil::TableStyleNameMap styleNames;
  CDataLinkInfoList dataLinks;
  OdDbObjectId tableStyleId;
  STableSizeData size;
  int32_t copyOptions = OdDb::kTableCopyConvertFormatToOverrides;

private:
  // The window placements share this after the first corner.
  int secondCorner(CsubTableJig& jig, OdDbTable*& table);
  OdDbTable* newTable() const;
  OdDbTable* tableFromTemplate(const OdDbTableTemplate* kept, int options) const;
};

RxCommand* createSubTableCmd();
