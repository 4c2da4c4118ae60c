// What tests read back from modelled objects: a solid's volume, the bytes
// an object files out (equal bytes: the object did not change), and a copy
// made by filing one object out and into another, and which face lies at
// a point.
#pragma once
#include <cstdint>
#include <memory>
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

// The number of the smallest face whose extents hold the point (0 for
// none): enough to tell the faces of boxes and cylinders apart.
inline int faceAt(const OdDb3dSolid& solid, const OdGePoint3d& point) {
  int found = 0;
  double smallest = 1e300;
  for (int i = 1; i <= solid.numFaces(); ++i) {
    OdDbEntity* face = nullptr;
    if (solid.copyFace(OdDbSubentId(OdDb::kFaceSubentType, i), face) != eOk)
      continue;
    std::unique_ptr<OdDbEntity> owned(face);
    OdGeExtents3d extents;
    face->getGeomExtents(extents);
    OdGePoint3d lo = extents.minPoint(), hi = extents.maxPoint();
    if (point.x > lo.x - 1e-6 && point.x < hi.x + 1e-6 && point.y > lo.y - 1e-6 && point.y < hi.y + 1e-6 &&
        point.z > lo.z - 1e-6 && point.z < hi.z + 1e-6 && lo.distanceTo(hi) < smallest) {
      found = i;
      smallest = lo.distanceTo(hi);
    }
  }
  return found;
}

}  // namespace solid_probes
