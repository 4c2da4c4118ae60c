/*
 * Creates the surface entities and fills them through their concrete classes, so that callers can
 * hold plain OdDbEntity pointers. A surface starts out empty and gets its geometry from
 * extrudeSurface() or sweepSurface(), which can be called again on the same object.
 */
#include "extrude/ExtrudeSurfaces.h"

#include "oda/DbExtrudedSurface.h"
#include "oda/DbSweptSurface.h"
#include "oda/RxClass.h"

OdDbEntity* newExtrudedSurface() {
  return new OdDbExtrudedSurface;
}

OdDbEntity* newSweptSurface() {
  return new OdDbSweptSurface;
}

bool isSurface(const OdDbEntity* entity) {
  return entity && entity->isKindOf(OdDbSurface::desc());
}

bool isSurfaceClass(const OdRxClass* rxClass) {
  return rxClass && rxClass->isDerivedFrom(OdDbSurface::desc());
}

// The cast admits only extruded surfaces, so a swept one is refused although isSurface() accepts
// it.
OdResult extrudeSurface(OdDbEntity* surface, OdDbEntity* profile, const OdGeVector3d& vector,
                        OdDbSweepOptions& options) {
  auto* extruded = odrxCast<OdDbExtrudedSurface>(surface);
  return extruded ? extruded->createExtrudedSurface(profile, vector, options) : eNotThatKindOfClass;
}

OdResult sweepSurface(OdDbEntity* surface, OdDbEntity* profile, OdDbEntity* path, OdDbSweepOptions& options) {
  auto* swept = odrxCast<OdDbSweptSurface>(surface);
  return swept ? swept->createSweptSurface(profile, path, options) : eNotThatKindOfClass;
}
