// SUBTRACT: the solids, surfaces and regions of a second selection taken
// away from those of a first; the first set's objects of each kind are
// joined first, and results that come out empty are erased.
#pragma once
#include "oda/DbObjectId.h"
#include "oda/OdArray.h"
#include "verbhub3d/RxCommand.h"

class OdDbEntity;

class CQvSubtractCmd : public RxCommand {
  RXCOMMAND_DECLARE_DESC()

public:
  const wchar_t* cmdClassName() const override { return L"SUBTRACTCMD"; }
  int commandFlags() const override { return 0; }
  int execute() override;

  // One selection into the three lists, leaving out the excluded objects;
  // true when one of the lists holds something.
  bool selectOperandSet(OdDbObjectIdArray& solids, OdDbObjectIdArray& surfaces, OdDbObjectIdArray& regions,
                        const OdDbObjectIdArray& excludedSolids, const OdDbObjectIdArray& excludedSurfaces,
                        const OdDbObjectIdArray& excludedRegions);
  void uniteSourceOperands();
  // Each returns whether it did subtraction work.
  bool subtractSurfaces(bool& surfaceStepClean);
  bool subtractSolids(bool surfaceStepClean);
  bool subtractRegions();

private:
  OdDbObjectIdArray m_sourceSolids, m_sourceSurfaces, m_sourceRegions;
  OdDbObjectIdArray m_toolSolids, m_toolSurfaces, m_toolRegions;
};

// The area of a region, surface or solid; 0 for another entity or when it
// can't be taken.
double operandArea(const OdDbEntity* entity);
