#include "extrude/ExtrudeSurfaces.h"

OdDbEntity* newExtrudedSurface() {
  return nullptr;
}

OdDbEntity* newSweptSurface() {
  return nullptr;
}

bool isSurface(const OdDbEntity*) {
  return false;
}

bool isSurfaceClass(const OdRxClass*) {
  return false;
}

OdResult extrudeSurface(OdDbEntity*, OdDbEntity*, const OdGeVector3d&, OdDbSweepOptions&) {
  return eNotThatKindOfClass;
}

OdResult sweepSurface(OdDbEntity*, OdDbEntity*, OdDbEntity*, OdDbSweepOptions&) {
  return eNotThatKindOfClass;
}
