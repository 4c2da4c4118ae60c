// INTERSECT: keeps what the selected objects have in common: the common
// volume of the solids, the common area of the regions of each plane and,
// with surfaces selected, the common parts of the surfaces with each other
// and with the solids and regions.
#pragma once
#include <vector>

#include "core/BooleanOperands.h"
#include "verbhub3d/RxCommand.h"

class OdDb3dSolid;
class OdDbEntity;

class CTvIntersectCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"IntersectCmd"; }
  int execute() override;

  // RTNORM (enough operands), RTNONE (nothing usable: select again) or
  // RTCAN (end the command).
  int selectOperands();

  // Whether every pair of selected solids shares volume; kCheckFailed when
  // the modeller could not tell.
  enum Interference { kAllInterfere, kNotAllInterfere, kCheckFailed };
  Interference allSolidsInterfere();
  // The selected solids intersected into the first one, the others erased;
  // a failed step leaves the first with what was intersected so far.
  void intersectSolids();
  int intersectSolidsAndRegions();

  // The route taken when surfaces are selected (IntersectSurfaces.cpp):
  // RTNORM when it finished, RTCAN when it stopped. Every trial works on
  // copies outside the drawing; operands are erased only once what they
  // made is in the drawing.
  int intersectWithSurfaces();

private:
  struct SurfaceResult;
  bool chainSurfaces(int& status, OdDbEntity*& running, std::vector<OdDbEntity*>& pieces);
  bool intersectAllSurfaces(bool keep, SurfaceResult& result);
  bool chainSurfaceWithSolids(int& status, OdDbEntity*& running, std::vector<OdDbEntity*>& pieces);
  bool chainSurfaceWithRegions(OdDbEntity*& running, std::vector<OdDbEntity*>& pieces);
  // The common solid of the selected solids, outside the drawing; null
  // when the modeller fails.
  OdDb3dSolid* commonSolidCopy();

  BooleanOperands m_operands;
};

// Intersects the regions of each group into its first; regions left empty
// are erased.
void intersectRegionGroups(const std::vector<OdDbObjectIdArray>& groups);
