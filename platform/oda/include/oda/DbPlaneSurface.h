// A surface that lies in one plane, made over a region.
#pragma once
#include "oda/DbSurface.h"

class OdDbRegion;

class QVODA_API OdDbPlaneSurface : public OdDbSurface {
  ODRX_DECLARE_MEMBERS(OdDbPlaneSurface);

public:
  // The surface covers what the region covers, holes included.
  // eInvalidInput for a missing or empty region.
  OdResult createFromRegion(const OdDbRegion* region);
};
