/*
 * Turns a selection set into object ids or into visits to its opened entities. Both walks read the
 * length once, then go by index from name to id, and neither changes the set.
 */
#include "core/SelectionSets.h"

#include "core/OpenObject.h"
#include "host/Selection.h"

std::vector<OdDbObjectId> selectionIds(const ads_name set) {
  OdArray<OdDbObjectId> ids;
  // The result is dropped, so a set whose length can't be read looks the same as an empty one.
  selectionSetToIds(set, ids);
  return std::vector<OdDbObjectId>(ids.begin(), ids.end());
}

int selectionSetToIds(const ads_name set, OdArray<OdDbObjectId>& ids) {
  int32_t length = 0;
  if (qvedSSLength(set, &length) != RTNORM)
    return RTERROR;
  for (int32_t i = 0; i < length; ++i) {
    ads_name name;
    OdDbObjectId id;
    if (qvedSSName(set, i, name) == RTNORM && oddbGetObjectId(id, name) == eOk)
      ids.append(id);
  }
  return RTNORM;
}

int forEachSelectedEntity(const ads_name set, const std::function<void(const OdDbObjectId&, OdDbEntity*)>& visit,
                          bool stopAtFailure, int32_t* length) {
  int32_t count = 0;
  if (qvedSSLength(set, &count) != RTNORM)
    return RTERROR;
  if (length)
    *length = count;
  int result = RTNORM;
  for (int32_t i = 0; i < count; ++i) {
    ads_name name;
    OdDbObjectId id;
    OdDbEntity* entity = nullptr;
    if (qvedSSName(set, i, name) != RTNORM || oddbGetObjectId(id, name) != eOk ||
        openObjectAs(entity, id, OdDb::kForRead) != eOk) {
      // The error sticks: later members may still be visited, but the walk as a whole reports
      // RTERROR.
      result = RTERROR;
      if (stopAtFailure)
        break;
      continue;
    }
    // The entity is closed right after the visit, so the visitor must neither close it nor keep
    // the pointer.
    visit(id, entity);
    entity->close();
  }
  return result;
}
