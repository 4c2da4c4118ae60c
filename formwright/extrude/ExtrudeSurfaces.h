// The surfaces EXTRUDE makes: extruded along a vector, swept along a path.
#pragma once
#include "oda/DbEntity.h"
#include "oda/DbSweepOptions.h"

// New, empty surfaces of the two kinds (the caller's).
OdDbEntity* newExtrudedSurface();
OdDbEntity* newSweptSurface();
bool isSurface(const OdDbEntity* entity);
bool isSurfaceClass(const OdRxClass* rxClass);
// The surface (one newExtrudedSurface made) rebuilt from the profile along
// the vector; eNotThatKindOfClass for another entity.
OdResult extrudeSurface(OdDbEntity* surface, OdDbEntity* profile, const OdGeVector3d& vector,
                        OdDbSweepOptions& options);
// The surface (one newSweptSurface made) rebuilt from the profile along
// the path.
OdResult sweepSurface(OdDbEntity* surface, OdDbEntity* profile, OdDbEntity* path, OdDbSweepOptions& options);
