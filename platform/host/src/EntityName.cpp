/*
 * Converts between object ids and two-number names, and keeps selection sets under names of the
 * same shape. An entity's first number is the address of its database, while a set's is 0, which
 * tells them apart. The sets live in one process-wide table until qvedSSFree removes them.
 */
#include "host/EntityName.h"

#include <algorithm>
#include <map>
#include <vector>

#include "host/DocManager.h"

namespace {

// An entity's name is its drawing and handle; a set's is 0 and its number.
OdDbDatabase* openDatabase(int64_t value) {
  QvApDocManager* manager = qvDocManagerPtr();
  if (!manager)
    return nullptr;
  // The number is compared with the open drawings and never cast back to a pointer, so a name
  // whose drawing has been closed finds nothing instead of a dangling address.
  for (const auto& document : manager->documents())
    if (reinterpret_cast<int64_t>(document->database()) == value)
      return document->database();
  return nullptr;
}

struct SelectionSets {
  std::map<int64_t, std::vector<OdDbObjectId>> sets;
  // Only goes up, so the number of a freed set isn't given to a new one.
  int64_t next = 1;
};

SelectionSets& selectionSets() {
  static SelectionSets instance;
  return instance;
}

// Null for a null name, an entity's name or a freed set. The pointer holds until that set is
// erased.
std::vector<OdDbObjectId>* setNamed(const ads_name name) {
  if (!name || name[0] != 0)
    return nullptr;
  auto it = selectionSets().sets.find(name[1]);
  return it == selectionSets().sets.end() ? nullptr : &it->second;
}

}  // namespace

OdResult oddbGetAdsName(ads_name name, const OdDbObjectId& id) {
  if (id.isNull() || !id.database())
    return eNullObjectId;
  name[0] = reinterpret_cast<int64_t>(id.database());
  name[1] = static_cast<int64_t>(static_cast<uint64_t>(id.getHandle()));
  return eOk;
}

// The id is written only on success.
OdResult oddbGetObjectId(OdDbObjectId& id, const ads_name name) {
  OdDbDatabase* database = name ? openDatabase(name[0]) : nullptr;
  if (!database)
    return eInvalidInput;
  OdDbObjectId found = database->getOdDbObjectId(OdDbHandle(static_cast<uint64_t>(name[1])));
  if (found.isNull())
    return eInvalidInput;
  id = found;
  return eOk;
}

// A null set starts a new one, and a null entity adds nothing, so both null make an empty set.
int qvedSSAdd(const ads_name entity, const ads_name set, ads_name result) {
  std::vector<OdDbObjectId>* members = set ? setNamed(set) : nullptr;
  if (set && !members)
    return RTERROR;
  OdDbObjectId id;
  // Checked before a number is taken, so that a bad entity name doesn't leave an empty set behind.
  if (entity && oddbGetObjectId(id, entity) != eOk)
    return RTERROR;
  int64_t number = set ? set[1] : selectionSets().next++;
  members = &selectionSets().sets[number];
  // An entity already in the set is not added again, and the call still succeeds.
  if (entity && std::find(members->begin(), members->end(), id) == members->end())
    members->push_back(id);
  result[0] = 0;
  result[1] = number;
  return RTNORM;
}

int qvedSSLength(const ads_name set, int32_t* length) {
  std::vector<OdDbObjectId>* members = setNamed(set);
  if (!members || !length)
    return RTERROR;
  *length = static_cast<int32_t>(members->size());
  return RTNORM;
}

int qvedSSName(const ads_name set, int32_t index, ads_name entity) {
  std::vector<OdDbObjectId>* members = setNamed(set);
  // Indexes run from 0 to the length minus 1, in the order of adding. The test for a negative one
  // must precede the cast, which would make it huge.
  if (!members || index < 0 || static_cast<size_t>(index) >= members->size())
    return RTERROR;
  return oddbGetAdsName(entity, (*members)[static_cast<size_t>(index)]) == eOk ? RTNORM : RTERROR;
}

int qvedSSFree(const ads_name set) {
  if (!setNamed(set))
    return RTERROR;
  selectionSets().sets.erase(set[1]);
  return RTNORM;
}
