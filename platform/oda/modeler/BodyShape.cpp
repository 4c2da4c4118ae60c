/*
 * Finds the kernel shape behind a solid, surface or region by trying each cast in turn; other
 * objects give null.
 */
#include "ShapeAccess.h"
#include "SolidShape.h"

const TopoDS_Shape* odBodyShapeOf(const OdDbObject* object) {
  if (auto* solid = odrxCast<OdDb3dSolid>(object))
    return &OdDbSolidShapeAccess::shape(*solid);
  if (auto* surface = odrxCast<OdDbSurface>(object))
    return &OdDbShapeAccess::shape(*surface);
  if (auto* region = odrxCast<OdDbRegion>(object))
    return &OdDbShapeAccess::shape(*region);
  return nullptr;
}
