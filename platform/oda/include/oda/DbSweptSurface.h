// A surface made by sweeping a profile along a path.
#pragma once
#include "oda/DbSurface.h"
#include "oda/DbSweepOptions.h"

class QVODA_API OdDbSweptSurface : public OdDbSurface {
  ODRX_DECLARE_MEMBERS(OdDbSweptSurface);

public:
  // The planar curve (a region or surface: the loop round its face) swept
  // along the path as the options align it (no draft: eNotImplementedYet).
  // eInvalidInput for a profile in no plane or a path that checkPathCurve
  // refuses, eGeneralModelingFailure when the modeller fails; the surface
  // stays as it was on any failure.
  OdResult createSweptSurface(OdDbEntity* sweepEntity, OdDbEntity* pathEntity, OdDbSweepOptions& sweepOptions);
};
