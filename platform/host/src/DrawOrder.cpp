/*
 * Collects draw-order requests in one process-wide list, in the order of the calls. Each request
 * keeps its own copy of the ids, an empty id array is refused, and requests stay until they are
 * cleared.
 */
#include "host/DrawOrder.h"

#include "host/ResBuf.h"

namespace {

std::vector<QvDrawOrderRequest>& requests() {
  static std::vector<QvDrawOrderRequest> list;
  return list;
}

}  // namespace

int qvedDrawOrderInherit(const OdDbObjectId& parent, const OdArray<OdDbObjectId>& ids, int commandType) {
  if (ids.isEmpty())
    return RTERROR;
  requests().push_back({parent, std::vector<OdDbObjectId>(ids.begin(), ids.end()), commandType});
  return RTNORM;
}

const std::vector<QvDrawOrderRequest>& qvhostDrawOrderRequests() {
  return requests();
}

void qvhostClearDrawOrderRequests() {
  requests().clear();
}
