// What tests read back from modelled objects: a solid's volume, the bytes
// an object files out (equal bytes: the object did not change), and a copy
// made by filing one object out and into another.
#pragma once
#include <cstdint>
#include <vector>

#include "oda/Db3dSolid.h"
#include "oda/DbFiler.h"

namespace solid_probes {

// The solid's volume, 0 when it has no mass properties (an empty solid).
inline double volumeOf(const OdDb3dSolid& solid) {
  double volume = 0, moments[3], products[3], principal[3], radii[3];
  OdGePoint3d centroid;
  OdGeVector3d axes[3];
  OdGeExtents3d extents;
  return solid.getMassProp(volume, centroid, moments, products, principal, axes, radii, extents) == eOk ? volume
                                                                                                         : 0;
}

inline std::vector<uint8_t> filerImage(const OdDbObject& object) {
  OdDbMemoryFiler filer(OdDbDwgFiler::kCopyFiler, nullptr);
  object.dwgOutFields(&filer);
  return filer.buffer();
}

// Files the object out and reads that into the copy, as copying does.
inline OdResult fileInto(const OdDbObject& object, OdDbObject& copy) {
  OdDbMemoryFiler reader(OdDbDwgFiler::kCopyFiler, nullptr);
  reader.setBuffer(filerImage(object));
  return copy.dwgInFields(&reader);
}

}  // namespace solid_probes
