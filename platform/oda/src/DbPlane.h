// The plane of an entity that lies across its normal through one point.
#pragma once
#include "oda/DbEntity.h"

inline OdResult odPlaneThrough(const OdGePoint3d& point, const OdGeVector3d& normal, OdGePlane& plane,
                               OdDb::Planarity& planarity) {
  if (normal.isZeroLength()) {
    planarity = OdDb::kNonPlanar;
    return eDegenerateGeometry;
  }
  plane.set(point, normal);
  planarity = OdDb::kPlanar;
  return eOk;
}

// From the object coordinate system of the normal, at the elevation, to
// the world.
inline OdGePoint3d odEcsToWorld(const OdGePoint2d& point, double elevation, const OdGeVector3d& normal) {
  OdGePoint3d p(point.x, point.y, elevation);
  return p.transformBy(OdGeMatrix3d::planeToWorld(normal));
}
