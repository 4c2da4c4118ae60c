// CVADD: adds a control vertex or a knot to one spline or NURBS surface
// (another curve is first replaced by its spline), its control vertices
// shown while the command runs. Object snaps are off meanwhile.
#pragma once
#include "oda/DbObjectId.h"
#include "verbhub3d/RxCommand.h"

class CQvCvaddCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"CVADDCmd"; }
  int commandFlags() const override { return 6; }
  int execute() override;

private:
  int runJig(bool wasShown);

  OdDbObjectId m_targetId;
};
