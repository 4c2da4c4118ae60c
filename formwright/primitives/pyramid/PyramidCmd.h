// PYRAMID: a pyramid or pyramid frustum of 3 to 32 sides.
#pragma once
#include "verbhub3d/RxCommand.h"

class CQvPyramidCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"PYRAMIDCMD"; }
  int execute() override;
};
