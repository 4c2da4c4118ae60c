// Object selection on the command line. A pick names the entity by its
// handle: "#A", or "#A@x,y,z" with the pick point in the current UCS (the
// pick direction is the view direction). Enter ends the selection.
#pragma once
#include <cstdint>
#include <vector>

#include "host/ResBuf.h"
#include "oda/DbObjectId.h"
#include "oda/GePoint3d.h"

struct QvEdPick {
  OdDbObjectId id;
  bool hasPickPoint;
  OdGePoint3d pickPoint;  // world
  OdGeVector3d pickDirection;
  int64_t gsMarker;
};

// Asks until Enter (or, with singleOnly, one accepted pick). accept decides
// on each picked entity (null accepts all); a refused pick is not added.
// RTNORM with at least one pick, RTNONE with none, RTCAN on Escape.
QVHOST_API int qvedSelect(const wchar_t* prompt, bool singleOnly, bool (*accept)(const OdDbObjectId&, void*),
                          void* context, std::vector<QvEdPick>& picked);
