// Regions from a mixed set of entities, taking the loops that close and
// telling which entities each region used.
#include <memory>
#include <numeric>

#include "oda/DbRegion.h"

namespace {

// Largest distance at which two curve ends count as joined; also the slack allowed when one box is
// tested inside another.
const double kMeet = 1e-6;

// Entities that make regions together, with the box and normal by which the set is later matched
// to a finished region.
struct LoopSet {
  std::vector<OdDbEntity*> members;
  OdGeExtents3d extents;
  OdGeVector3d normal;
};

void freeRegions(std::vector<OdDbRegion*>& regions) {
  for (OdDbRegion* region : regions)
    delete region;
  regions.clear();
}

// Whether the entities make regions on their own; the extents and normal
// of what they make.
bool closesLoops(LoopSet& set) {
  std::vector<OdDbRegion*> made;
  if (OdDbRegion::createFromCurves(set.members, made) != eOk || made.empty()) {
    freeRegions(made);
    return false;
  }
  // The trial regions serve only for measuring, the first one standing for the set, and are freed
  // again. The lasting regions are made later from all sets at once.
  made.front()->getGeomExtents(set.extents);
  made.front()->getNormal(set.normal);
  freeRegions(made);
  return true;
}

bool endsOf(const OdDbEntity* entity, OdGePoint3d& start, OdGePoint3d& end) {
  auto* curve = odrxCast<OdDbCurve>(entity);
  return curve && curve->getStartPoint(start) == eOk && curve->getEndPoint(end) == eOk;
}

// Finds the group's representative and shortens the path on the way by pointing each visited entry
// at its grandparent.
int rootOf(std::vector<int>& parent, int i) {
  while (parent[static_cast<size_t>(i)] != i)
    i = parent[static_cast<size_t>(i)] = parent[static_cast<size_t>(parent[static_cast<size_t>(i)])];
  return i;
}

// The open curves grouped by shared ends.
std::vector<std::vector<OdDbEntity*>> chains(const std::vector<OdDbEntity*>& open) {
  // Each curve starts as a group of its own; ends holds two points per curve, so curve i has its
  // ends at 2i and 2i + 1.
  std::vector<int> parent(open.size());
  std::iota(parent.begin(), parent.end(), 0);
  std::vector<OdGePoint3d> ends;
  for (const OdDbEntity* entity : open) {
    OdGePoint3d start, end;
    endsOf(entity, start, end);
    ends.push_back(start);
    ends.push_back(end);
  }
  // Joining is transitive: with lines from (0,0) to (1,0), (1,0) to (1,1) and (1,1) to (0,0), all
  // three land in one group, while a line elsewhere stays alone.
  for (size_t i = 0; i < open.size(); ++i)
    for (size_t j = i + 1; j < open.size(); ++j)
      for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b)
          if (ends[2 * i + a].distanceTo(ends[2 * j + b]) <= kMeet)
            parent[static_cast<size_t>(rootOf(parent, static_cast<int>(i)))] = rootOf(parent, static_cast<int>(j));
  // Groups come out in the order of their first curve, and curves keep their input order within a
  // group.
  std::vector<std::vector<OdDbEntity*>> groups;
  std::vector<int> groupOf(open.size(), -1);
  for (size_t i = 0; i < open.size(); ++i) {
    const size_t root = static_cast<size_t>(rootOf(parent, static_cast<int>(i)));
    if (groupOf[root] < 0) {
      groupOf[root] = static_cast<int>(groups.size());
      groups.emplace_back();
    }
    groups[static_cast<size_t>(groupOf[root])].push_back(open[i]);
  }
  return groups;
}

// Compares boxes, not outlines, so a loop in a notch of the outer shape also counts as contained.
bool contains(const OdGeExtents3d& outer, const OdGeExtents3d& inner) {
  const OdGePoint3d& a = outer.minPoint();
  const OdGePoint3d& b = outer.maxPoint();
  const OdGePoint3d& c = inner.minPoint();
  const OdGePoint3d& d = inner.maxPoint();
  return c.x >= a.x - kMeet && c.y >= a.y - kMeet && c.z >= a.z - kMeet && d.x <= b.x + kMeet &&
         d.y <= b.y + kMeet && d.z <= b.z + kMeet;
}

}  // namespace

// Tries each entity alone first, then chains the curves left over by their ends. Whatever closes
// goes into one final createFromCurves call, so that it sees all loops together. On failure
// neither output is touched.
OdResult oddbCreateFromCurves(const std::vector<OdDbEntity*>& curves, std::vector<OdDbRegion*>& regions,
                              std::vector<std::vector<OdDbEntity*>>* usedCurves) {
  std::vector<LoopSet> sets;
  std::vector<OdDbEntity*> open;
  for (OdDbEntity* entity : curves) {
    if (!entity)
      continue;
    LoopSet single;
    single.members = {entity};
    // An entity that makes no region alone gets a second chance only as a curve; others are
    // dropped here.
    if (closesLoops(single))
      sets.push_back(single);
    else if (odrxCast<OdDbCurve>(entity))
      open.push_back(entity);
  }
  for (std::vector<OdDbEntity*>& chain : chains(open)) {
    LoopSet set;
    set.members = chain;
    if (closesLoops(set))
      sets.push_back(set);
  }
  std::vector<OdDbEntity*> closing;
  for (const LoopSet& set : sets)
    closing.insert(closing.end(), set.members.begin(), set.members.end());
  std::vector<OdDbRegion*> made;
  if (closing.empty() || OdDbRegion::createFromCurves(closing, made) != eOk || made.empty()) {
    freeRegions(made);
    return eInvalidInput;
  }
  if (usedCurves) {
    std::vector<OdGeExtents3d> extents(made.size());
    std::vector<double> areas(made.size(), 0);
    std::vector<OdGeVector3d> normals(made.size());
    for (size_t i = 0; i < made.size(); ++i) {
      made[i]->getGeomExtents(extents[i]);
      made[i]->getArea(areas[i]);
      made[i]->getNormal(normals[i]);
    }
    // Entry i belongs to the i-th region made by this call, so it matches regions[i] only if
    // regions came in empty.
    usedCurves->assign(made.size(), {});
    for (const LoopSet& set : sets) {
      int best = -1;
      // Of the parallel regions whose box holds the set, the one with the smallest area wins: if
      // regions of area 96 and 1 both hold it, the set is listed with the one of area 1.
      for (size_t i = 0; i < made.size(); ++i)
        if (normals[i].isParallelTo(set.normal) && contains(extents[i], set.extents) &&
            (best < 0 || areas[i] < areas[static_cast<size_t>(best)]))
          best = static_cast<int>(i);
      if (best >= 0) {
        auto& used = (*usedCurves)[static_cast<size_t>(best)];
        used.insert(used.end(), set.members.begin(), set.members.end());
      }
    }
  }
  regions.insert(regions.end(), made.begin(), made.end());
  return eOk;
}
