// Object selection on the command line. A pick names the entity by its
// handle: "#A", or "#A@x,y,z" with the pick point in the current UCS (the
// pick direction is the view direction). A pick inside block references
// names the path down to the entity picked: "#B>#N@x,y,z" picks entity N
// of the block that reference B shows (deeper: "#B>#C>#N"). "W" asks for
// two corners and selects the entities of the current space whose extents
// lie inside the box they span in world X and Y. Enter ends the selection.
// The current document's selection filters see every addition.
#pragma once
#include <cstdint>
#include <vector>

#include "host/ResBuf.h"
#include "oda/DbObjectId.h"
#include "oda/GeMatrix3d.h"

struct QvEdPick {
  OdDbObjectId id;  // an entity of the current space
  bool hasPickPoint;
  OdGePoint3d pickPoint;  // world
  OdGeVector3d pickDirection;
  int64_t gsMarker;
  // A pick inside block references: the entities from the one inside id
  // down to the one picked, and where the picked one is placed in the
  // world. Empty for a pick of id itself.
  std::vector<OdDbObjectId> nested;
  OdGeMatrix3d nestedPlacement;
};

// Asks until Enter (or, with singleOnly, one accepted pick). accept decides
// on each entity that the filters let through (null accepts all); a
// refused one is not added. RTNORM with at least one pick, RTNONE with
// none, RTCAN on Escape.
QVHOST_API int qvedSelect(const wchar_t* prompt, bool singleOnly, bool (*accept)(const OdDbObjectId&, void*),
                          void* context, std::vector<QvEdPick>& picked);
