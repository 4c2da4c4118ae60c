// TABLEDIT: edits the text of one table cell in place. The user picks a
// cell, or a request left by the table service names one; the cell's
// content goes into a temporary MText, the host's in-place editor edits it
// over the cell, and the result goes back as text, value, formula or field.
#pragma once
#include "core/CmdManager.h"
#include "oda/DbMText.h"
#include "oda/DbTable.h"

// A cell the table service asks TABLEDIT to edit; consumed by the next run.
struct STableditPending {
  OdDbObjectId tableId;
  int32_t row = -1;
  int32_t column = -1;
  int32_t contentIndex = -1;
  int32_t breakIndex = -1;
  bool rangeMode = false;
  OdCellRange cellRange;
  int64_t rangeExtra = 0;
  bool clearText = false;
  bool editorFlag = false;
  bool startWithFormula = false;
};

// The module's pending request (null: none); TABLEDIT frees it.
STableditPending*& pendingTabledit();

class CQvTableditCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"Tableditcmd"; }
  // 5100; -5002 when nothing was picked; the pick prompt's status.
  int execute() override;

  // The cell under the world point (the table open for write), content 0.
  void editCellAtPoint(OdDbTable* table, const OdGePoint3d& point);
  void editCellText(OdDbTable* table, int row, int column, int content, bool clearText, bool editorFlag,
                    bool startWithFormula);
  // Edits a formula for the formula insertion.
  void editCellFormula(OdDbTable* table, int row, int column, int part, const OdString& formula, int content);
  // Runs the editor and writes the result: 5100, or -5002 when cancelled.
  int runTextEditor(OdDbMText* mtext, OdDbTable* table, int content, int row, int column, bool editorFlag,
                    bool formulaMode);
  void editRequestedCell();

  // Started from a LISP program or another application: the text is typed
  // on the command line.
  bool commandLineEntry = false;
  int32_t breakIndex = -1;
  int32_t reserved = 0;

private:
  // The MText that edits a content: its look, and its place over the cell.
  OdDbMText* makeEditor(OdDbTable* table, int row, int column, int content, bool cellSized);
  bool m_servingRequest = false;
};

RxCommand* createTableditCmd();
