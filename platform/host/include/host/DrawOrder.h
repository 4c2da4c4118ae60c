// Draw order: objects made from others take their place in the order
// (command type 2: the children sit where their parent does). The drawing
// here keeps no draw-order table, so the host records each request.
#pragma once
#include <vector>

#include "host/Export.h"
#include "oda/DbObjectId.h"
#include "oda/OdArray.h"

struct QvDrawOrderRequest {
  OdDbObjectId parent;
  std::vector<OdDbObjectId> ids;
  int commandType;
};

// RTNORM, or RTERROR for no ids.
QVHOST_API int qvedDrawOrderInherit(const OdDbObjectId& parent, const OdArray<OdDbObjectId>& ids, int commandType);
QVHOST_API const std::vector<QvDrawOrderRequest>& qvhostDrawOrderRequests();
QVHOST_API void qvhostClearDrawOrderRequests();
