// What UNION, SUBTRACT and INTERSECT share: selecting their operands,
// sorting them by kind, and grouping regions that lie in one plane (only
// such regions are ever combined).
#pragma once
#include <vector>

#include "oda/DbObjectId.h"
#include "oda/OdArray.h"

struct BooleanOperands {
  OdDbObjectIdArray solids;
  OdDbObjectIdArray surfaces;
  OdDbObjectIdArray regions;
  OdDbObjectIdArray meshes;

  bool combinableEmpty() const { return solids.isEmpty() && surfaces.isEmpty() && regions.isEmpty(); }
};

// Appends the id to the list of its kind; other objects are skipped.
void classifyOperands(const OdDbObjectId& id, BooleanOperands& operands);
// One selection with the host's object prompt: the valid ids picked, in
// order. RTNORM, or what ended the selection.
int selectOperandIds(OdDbObjectIdArray& ids);
// The regions that share a plane, two or more to a group, in selection
// order; a region belongs to the group of the first region it is coplanar
// with. Regions that can't be opened take no part.
std::vector<OdDbObjectIdArray> groupCoplanarRegions(const OdDbObjectIdArray& regions);
// Opens each object for write, erases and closes it (objects that can't
// be opened are skipped), and empties the list.
void eraseOperands(OdDbObjectIdArray& ids);
