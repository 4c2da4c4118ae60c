/*
 * Searches arrays for ids or points by linear scan and wraps integers in variants for publishing.
 */
#include "core/SharedFunctions.h"

int32_t indexOfObjectId(const OdArray<OdDbObjectId>& ids, const OdDbObjectId& id) {
  OdArray<OdDbObjectId>::size_type index = 0;
  return ids.find(id, index) ? static_cast<int32_t>(index) : -1;
}

int32_t indexOfPoint(const OdArray<OdGePoint3d>& points, const OdGePoint3d& point) {
  // Points are compared by tolerance, so with several near matches the lowest index wins.
  for (OdArray<OdGePoint3d>::size_type i = 0; i < points.size(); ++i)
    if (points[i].isEqualTo(point, OdGeContext::gTol))
      return static_cast<int32_t>(i);
  return -1;
}

OdRxVariantPtr createServiceVariant(int64_t value) {
  OdRxVariantPtr variant = OdRxObjectImpl<OdRxVariant>::createObject();
  variant->setInt64(value);
  return variant;
}
