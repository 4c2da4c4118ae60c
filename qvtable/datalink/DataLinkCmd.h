// DATALINK: the Data Link Manager on the drawing's spreadsheet links;
// after a link was opened for editing, every linked table is refreshed.
#pragma once
#include "core/CmdManager.h"

class CQvDataLinkCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"DataLinkCmd"; }
  int execute() override;
};

RxCommand* createDataLinkCmd();
