// The boundary curves of regions and surfaces, for commands that sweep
// them as curves.
#pragma once
#include <vector>

#include "oda/DbEntity.h"

// Options of the boundary walk; the commands here leave them all off.
struct RegionBoundaryOptions {
  bool flags[4] = {false, false, false, false};
};

// Appends the boundary curves of a region or surface (the caller owns
// them), breaking pieces of several areas down until curves remain; false
// for another entity or when nothing could be taken.
bool getRegionBoundaryCurves(const RegionBoundaryOptions& options, const OdDbEntity* entity,
                             std::vector<OdDbEntity*>& curves);
