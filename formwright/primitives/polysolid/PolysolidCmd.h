// POLYSOLID: a wall of a given height and width swept along a path drawn
// point by point with straight segments and arcs, or along a picked curve.
#pragma once
#include "verbhub3d/RxCommand.h"

class CQvPolysolidCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  int commandFlags() const override { return 2; }
  const wchar_t* cmdClassName() const override { return L"POLYSOLIDCMD"; }
  int execute() override;
};
