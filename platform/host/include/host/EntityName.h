// Names of entities and of selection sets, as the host hands them to
// modules: two numbers that mean something only to the host.
#pragma once
#include <cstdint>

#include "host/ResBuf.h"
#include "oda/DbObjectId.h"
#include "oda/OdResult.h"

typedef int64_t ads_name[2];

// The name of a resident object; eNullObjectId for the null id.
QVHOST_API OdResult oddbGetAdsName(ads_name name, const OdDbObjectId& id);
// The object a name stands for: eInvalidInput when it names no object of
// an open drawing.
QVHOST_API OdResult oddbGetObjectId(OdDbObjectId& id, const ads_name name);

// Selection sets by name, for the life of the host or until freed. Adding
// to a null set makes a new one (its name in result); adding with no
// entity makes an empty set. RTERROR for an unknown set or index.
QVHOST_API int qvedSSAdd(const ads_name entity, const ads_name set, ads_name result);
QVHOST_API int qvedSSLength(const ads_name set, int32_t* length);
QVHOST_API int qvedSSName(const ads_name set, int32_t index, ads_name entity);
QVHOST_API int qvedSSFree(const ads_name set);
