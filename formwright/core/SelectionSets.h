// Walking the members of a host selection set.
#pragma once
#include <functional>
#include <vector>

#include "host/EntityName.h"
#include "oda/DbEntity.h"
#include "oda/OdArray.h"

// The ids of the set's members that can be read, in order.
std::vector<OdDbObjectId> selectionIds(const ads_name set);
// The same appended to ids: RTNORM, or RTERROR (nothing appended) when the
// set's length can't be read.
int selectionSetToIds(const ads_name set, OdArray<OdDbObjectId>& ids);
// Visits each member open for read (closed again afterwards): RTNORM, or
// RTERROR when the set's length or a member can't be read; a member that
// can't be read is passed over, or ends the walk with stopAtFailure.
// length (when given) takes the set's length.
int forEachSelectedEntity(const ads_name set, const std::function<void(const OdDbObjectId&, OdDbEntity*)>& visit,
                          bool stopAtFailure = false, int32_t* length = nullptr);
