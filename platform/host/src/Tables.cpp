/*
 * Finds the tables in the current space whose extents, widened by a tolerance, hold at least one
 * of the given points. The test uses x and y and ignores z: with extents up to x = 10 and a
 * tolerance of 0.5, x = 10.4 still hits.
 */
#include "host/Tables.h"

#include "host/ResBuf.h"
#include "oda/DbDatabase.h"
#include "oda/DbTable.h"

int qvadQuickSelectTables(int, const std::vector<OdGePoint3d>& points, OdDbObjectIdArray& ids, double tolerance, int) {
  // Cleared first, so RTERROR also leaves an empty list; finding no table still returns RTNORM.
  ids.clear();
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  OdDbBlockTableRecord* space = nullptr;
  if (points.empty() || !database || oddbOpenObjectAs(space, database->currentSpaceId(), OdDb::kForRead) != eOk)
    return RTERROR;
  for (const OdDbObjectId& id : space->entityIds()) {
    OdDbTable* table = nullptr;
    if (id.isErased() || oddbOpenObjectAs(table, id, OdDb::kForRead) != eOk)
      continue;
    OdGeExtents3d extents;
    bool hit = false;
    if (table->getGeomExtents(extents) == eOk)
      for (const OdGePoint3d& point : points)
        hit = hit || (point.x >= extents.minPoint().x - tolerance && point.x <= extents.maxPoint().x + tolerance &&
                      point.y >= extents.minPoint().y - tolerance && point.y <= extents.maxPoint().y + tolerance);
    table->close();
    if (hit)
      ids.append(id);
  }
  space->close();
  return RTNORM;
}
