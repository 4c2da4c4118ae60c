// BOX: a rectangular 3D solid from a corner or the centre, with the Cube,
// Length and 2Point options.
#pragma once
#include "verbhub3d/RxCommand.h"

class CQvBoxCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"BOXCMD"; }
  int execute() override;
};

// The whole BOX input; a host result code. With isMesh (MESH) the box is a
// subdivision mesh.
int runBoxJigs(bool isMesh = false);
