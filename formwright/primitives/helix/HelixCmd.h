// HELIX: a helix or flat spiral by its base centre, base and top radii and
// height (or axis endpoint), with its turns, turn height and twist.
#pragma once
#include "verbhub3d/RxCommand.h"

class CQvHelixCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"HELIXCMD"; }
  int execute() override;
};
