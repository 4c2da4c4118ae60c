// FLATSHOT: the 3D objects of the view, flattened into a new block, the
// contents of an existing block or a drawing file.
#pragma once
#include "verbhub3d/RxCommand.h"

class CQvFlatShotCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"FlatShotCmd"; }
  int commandFlags() const override { return 64; }
  // 1 when the projection ran, 0 when nothing was left to project, -5002
  // when the dialog was cancelled.
  int execute() override;
};
