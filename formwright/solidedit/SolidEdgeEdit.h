// The edge sub-editor of SOLIDEDIT: edges of one solid collected by its own
// pick loop, then copied as curves or coloured.
#pragma once
#include "oda/DbSubentId.h"
#include "solidedit/SolidEditCmd.h"

class CTvSolidEdgeEdit : public CTvSolidEditBase {
  RXCOMMAND_DECLARE_DESC()

public:
  int execute() override;
  // Picks edges one at a time, in Add or Remove mode, each mode with its
  // Undo, all on one solid: RTNORM with the solid and its edges appended,
  // RTNONE when nothing was chosen, RTCAN on cancel.
  int selectEdges(OdDbObjectId& solidId, OdArray<OdDbFullSubentPath>& edges);
  int onCopy(const OdDbObjectId& solidId, const OdArray<OdDbFullSubentPath>& edges);
  int onColor(const OdDbObjectId& solidId, const OdArray<OdDbFullSubentPath>& edges);
};

// The keyword callback of the edge picks: keeps the keyword in the running
// SOLIDEDIT's sub-editor, so that the pick ends and reports it.
resbuf* storeSelectionKeyword(const wchar_t* keyword);
