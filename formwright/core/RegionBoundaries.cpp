#include "core/RegionBoundaries.h"

#include "oda/DbCurve.h"
#include "oda/DbRegion.h"
#include "oda/DbSurface.h"

namespace {

bool isArea(const OdDbEntity* entity) {
  return entity && (entity->isKindOf(OdDbRegion::desc()) || entity->isKindOf(OdDbSurface::desc()));
}

}  // namespace

bool getRegionBoundaryCurves(const RegionBoundaryOptions& options, const OdDbEntity* entity,
                             std::vector<OdDbEntity*>& curves) {
  if (!isArea(entity))
    return false;
  std::vector<OdDbEntity*> pieces;
  if (entity->explode(pieces) != eOk)
    return false;
  const size_t before = curves.size();
  for (OdDbEntity* piece : pieces) {
    if (piece->isKindOf(OdDbCurve::desc())) {
      curves.push_back(piece);
      continue;
    }
    if (isArea(piece))
      getRegionBoundaryCurves(options, piece, curves);
    delete piece;
  }
  return curves.size() > before;
}
