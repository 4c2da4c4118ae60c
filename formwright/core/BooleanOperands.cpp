/*
 * Gathers the operands of a Boolean command, sorts them by class without opening them, groups
 * regions by plane and erases operands. The functions pass ids, not open objects, between them,
 * and an object is opened just while its plane is read or it is erased.
 */
#include "core/BooleanOperands.h"

#include "core/OpenObject.h"
#include "host/Selection.h"
#include "oda/Db3dSolid.h"
#include "oda/DbRegion.h"
#include "oda/DbSubDMesh.h"
#include "oda/DbSurface.h"
#include "oda/RxClass.h"

void classifyOperands(const OdDbObjectId& id, BooleanOperands& operands) {
  OdRxClass* kind = id.objectClass();
  if (!kind)
    return;
  if (kind->isDerivedFrom(OdDb3dSolid::desc()))
    operands.solids.push_back(id);
  else if (kind->isDerivedFrom(OdDbSurface::desc()))
    operands.surfaces.push_back(id);
  else if (kind->isDerivedFrom(OdDbRegion::desc()))
    operands.regions.push_back(id);
  else if (kind->isDerivedFrom(OdDbSubDMesh::desc()))
    operands.meshes.push_back(id);
}

int selectOperandIds(OdDbObjectIdArray& ids) {
  ads_name set = {0, 0};
  int status = qvedSSGet(L"_:C:L:R:P", nullptr, nullptr, nullptr, set);
  if (status != RTNORM)
    return status;
  int32_t length = 0;
  status = qvedSSLength(set, &length);
  // If the length can't be read the loop is skipped, but the set is still freed below. Members
  // that give no valid id are left out without changing the status.
  for (int32_t i = 0; status == RTNORM && i < length; ++i) {
    ads_name name;
    OdDbObjectId id;
    if (qvedSSName(set, i, name) == RTNORM && oddbGetObjectId(id, name) == eOk && id.isValid())
      ids.push_back(id);
  }
  qvedSSFree(set);
  return status;
}

namespace {

bool planeOf(const OdDbObjectId& id, OdGePlane& plane) {
  OdDbRegion* region = nullptr;
  if (openObjectAs(region, id, OdDb::kForRead) != eOk)
    return false;
  // A region whose plane can't be taken still takes part, with the
  // default plane.
  OdDb::Planarity planarity;
  if (region->getPlane(plane, planarity) != eOk)
    plane = OdGePlane();
  region->close();
  return true;
}

}  // namespace

std::vector<OdDbObjectIdArray> groupCoplanarRegions(const OdDbObjectIdArray& regions) {
  std::vector<OdDbObjectIdArray> groups;
  std::vector<bool> used(regions.size(), false);
  for (size_t i = 0; i < regions.size(); ++i) {
    OdGePlane plane;
    if (used[i] || !planeOf(regions[i], plane))
      continue;
    used[i] = true;
    OdDbObjectIdArray group;
    group.push_back(regions[i]);
    for (size_t j = i + 1; j < regions.size(); ++j) {
      OdGePlane other;
      // The comparison is with the group's first region, and a region already used isn't opened
      // again. Planes z = 0, z = 5 and z = 0 give one group of the first and third; the second
      // stays alone and is dropped.
      if (!used[j] && planeOf(regions[j], other) && plane.isCoplanarTo(other)) {
        group.push_back(regions[j]);
        used[j] = true;
      }
    }
    if (group.size() >= 2)
      groups.push_back(group);
  }
  return groups;
}

void eraseOperands(OdDbObjectIdArray& ids) {
  for (const OdDbObjectId& id : ids) {
    OdDbEntity* entity = nullptr;
    if (openObjectAs(entity, id, OdDb::kForWrite) != eOk)
      continue;
    entity->erase(true);
    entity->close();
  }
  // Ids of objects that couldn't be opened go from the list as well.
  ids.clear();
}
