// CVREMOVE: removes one control vertex of a spline or one row of control
// vertices of a NURBS surface (another curve is first replaced by its
// spline), the control vertices shown while the command runs.
#pragma once
#include "oda/DbObjectId.h"
#include "verbhub3d/RxCommand.h"

class CQvCvRemoveCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"CVREMOVECMD"; }
  int commandFlags() const override { return 6; }
  int execute() override;

  // The curves whose splines are chosen from by length alone: polylines,
  // helices, arcs, circles, ellipses, rays and construction lines.
  static bool isConvertedCurveType(const OdDbEntity* entity);

private:
  int runJig();

  OdDbObjectId m_targetId;
  bool m_convertedCurve = false;
};
