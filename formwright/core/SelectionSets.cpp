#include "core/SelectionSets.h"

#include "core/OpenObject.h"
#include "host/Selection.h"

std::vector<OdDbObjectId> selectionIds(const ads_name set) {
  std::vector<OdDbObjectId> ids;
  int32_t length = 0;
  qvedSSLength(set, &length);
  for (int32_t i = 0; i < length; ++i) {
    ads_name name;
    OdDbObjectId id;
    if (qvedSSName(set, i, name) == RTNORM && oddbGetObjectId(id, name) == eOk)
      ids.push_back(id);
  }
  return ids;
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
      result = RTERROR;
      if (stopAtFailure)
        break;
      continue;
    }
    visit(id, entity);
    entity->close();
  }
  return result;
}
