// WEDGE: a wedge solid sized by a length, a width and a height.
#pragma once
#include "verbhub3d/RxCommand.h"

class CQvWedgeCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"WedgeCmd"; }
  int execute() override;
};
