// The face sub-editor of SOLIDEDIT: picks faces of one solid for each
// operation and applies it through the solid's face operations.
#pragma once
#include "solidedit/SolidEditCmd.h"

class CTvSolidFaceEdit : public CTvSolidEditBase {
  RXCOMMAND_DECLARE_DESC()

public:
  int execute() override;

  int onExtrude(const OdDbObjectId& solidId, const OdArray<OdDbSubentId*>& faces);
  int onMove(const OdDbObjectId& solidId, const OdArray<OdDbSubentId*>& faces);
  int onRotate(const OdDbObjectId& solidId, const OdArray<OdDbSubentId*>& faces);
  int onOffset(const OdDbObjectId& solidId, const OdArray<OdDbSubentId*>& faces);
  int onTaper(const OdDbObjectId& solidId, const OdArray<OdDbSubentId*>& faces);
  int onDelete(const OdDbObjectId& solidId, const OdArray<OdDbSubentId*>& faces);
  int onCopy(const OdDbObjectId& solidId, const OdArray<OdDbSubentId*>& faces);
  int onColor(const OdDbObjectId& solidId, const OdArray<OdDbSubentId*>& faces);
  int onMaterial(const OdDbObjectId& solidId, const OdArray<OdDbSubentId*>& faces);

private:
  using Handler = int (CTvSolidFaceEdit::*)(const OdDbObjectId&, const OdArray<OdDbSubentId*>&);
  // Face pick, history guard and clean-up around one operation.
  int runFaceOperation(Handler handler);
};

// The material of that name in the drawing: RTNORM, RTERROR when there is
// none (or no drawing), RTREJ when the drawing's material entry is no
// dictionary.
int findMaterialId(const OdString& name, OdDbObjectId& id);
