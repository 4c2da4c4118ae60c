// The host's look-up of the tables at a point.
#pragma once
#include <vector>

#include "host/Export.h"
#include "oda/DbObjectId.h"
#include "oda/GePoint3d.h"
#include "oda/OdArray.h"

// The tables of the current space whose extents hold a world point (within
// the tolerance), in drawing order, into ids: RTNORM (also when there are
// none), RTERROR without points or a drawing. The mode and flags are not
// used here.
QVHOST_API int qvadQuickSelectTables(int mode, const std::vector<OdGePoint3d>& points, OdDbObjectIdArray& ids,
                                     double tolerance, int flags);
