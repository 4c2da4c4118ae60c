// TORUS: a torus by its path circle and tube radius.
#pragma once
#include "verbhub3d/RxCommand.h"

class CQvTorusCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"TorusCmd"; }
  // RTNORM whatever the input did.
  int execute() override;
};
