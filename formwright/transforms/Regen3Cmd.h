// REGEN3: has the host regenerate the 3D solids and surfaces of the
// current space of the current drawing; no prompt, no message.
#pragma once
#include "verbhub3d/RxCommand.h"

class CQvRegen3Cmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"REGEN3Cmd"; }
  // RTNORM when solids or surfaces were found and the regeneration posted;
  // RTERROR otherwise.
  int execute() override;
};
