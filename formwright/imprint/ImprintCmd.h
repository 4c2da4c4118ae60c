// IMPRINT: curves, regions, solids, faces and surfaces imprinted on the
// faces of a 3D solid or surface, one picked object at a time, each first
// tried on a copy of the target so that objects that miss it are refused.
// SOLIDEDIT's body editing runs the same object loop.
#pragma once
#include "oda/DbObjectId.h"
#include "verbhub3d/RxCommand.h"

class CQvImprintCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"IMPRINTCMD"; }
  int execute() override;

  // Asks whether the source object goes, offering the last answer (No at
  // first) as the default; the answer is remembered for the next object.
  int askDeleteSource(bool& erase);

private:
  bool m_deleteSource = false;
};

// Picks the solid or surface to imprint on; a picked mesh may be converted
// and its solid (or surface) taken.
int selectImprintTarget(OdDbObjectId& target);
// Imprints picked objects on the target until the user stops picking
// (RTNORM) or an imprint fails.
int imprintObjects(CQvImprintCmd& command, const OdDbObjectId& target);
// Whether the object can be imprinted: solids, 2D solids, regions, traces,
// 3D faces, surfaces and curves other than leaders. A mesh is accepted once
// converted, the object then naming its surface (or solid).
int isImprintableObject(OdDbObjectId& object, bool& accepted);
// Tries the imprint on a copy of the target: refused (with a message) for
// the target itself or an object that meets none of its faces.
int checkImprintIntersection(const OdDbObjectId& target, const OdDbObjectId& object, bool& accepted);
