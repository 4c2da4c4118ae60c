// The body sub-editor of SOLIDEDIT: operations on one whole solid, picked
// anew for each.
#pragma once
#include "solidedit/SolidEditCmd.h"

class CTvSolidBodyEdit : public CTvSolidEditBase {
  RXCOMMAND_DECLARE_DESC()

public:
  int execute() override;

  int onImprint(const OdDbObjectId& solidId);
  int onClean(const OdDbObjectId& solidId);
  int onSeparate(const OdDbObjectId& solidId);
  int onShell(const OdDbObjectId& solidId);
  int onCheck(const OdDbObjectId& solidId);

  using Operation = int (CTvSolidBodyEdit::*)(const OdDbObjectId&);
  // Picks the solid, switches its history recording off for the operation
  // and back on when the operation fails.
  int runBodyOperation(Operation operation);
};

// One 3D solid picked (a mesh may be converted into it): RTNORM, RTCAN,
// RTNONE when the mesh question is closed, or the input's result.
int selectSolid3d(OdDbObjectId& id);
