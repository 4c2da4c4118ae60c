// What the graphics system knows of an entity's sub-entities: the markers
// they are drawn with (none for kinds that draw no sub-entities) and what
// is highlighted.
#include <algorithm>
#include <map>

#include "oda/DbEntity.h"

namespace {

// One map for the whole process, made at first use and keyed by entity id. Highlighting therefore
// lives outside the entities, which is why the const methods below can change it.
std::map<OdDbObjectId, OdDbFullSubentPathArray>& highlighted() {
  static std::map<OdDbObjectId, OdDbFullSubentPathArray> paths;
  return paths;
}

}  // namespace

OdResult OdDbEntity::getGsMarkersAtSubentPath(const OdDbFullSubentPath&, OdGsMarkerArray& markers) const {
  // Cleared even though the answer is a refusal, so the caller does not take old markers for a
  // result.
  markers.clear();
  return eNotApplicable;
}

OdResult OdDbEntity::getSubentPathsAtGsMarker(OdDb::SubentType, OdGsMarker, const OdGePoint3d&, const OdGeMatrix3d&,
                                              OdDbFullSubentPathArray& paths, const OdDbObjectIdArray*) const {
  paths.clear();
  return eNotApplicable;
}

void OdDbEntity::highlight(const OdDbFullSubentPath& path, bool) const {
  OdDbFullSubentPathArray& paths = highlighted()[objectId()];
  unsigned at = 0;
  // A path is kept once, so highlighting it twice needs just one unhighlight.
  if (!paths.find(path, at))
    paths.append(path);
}

void OdDbEntity::unhighlight(const OdDbFullSubentPath& path, bool) const {
  auto it = highlighted().find(objectId());
  if (it == highlighted().end())
    return;
  unsigned at = 0;
  // A path without object ids stands for the whole entity and drops all its paths at once.
  if (path.objectIds().isEmpty())
    highlighted().erase(it);
  else if (it->second.find(path, at))
    it->second.removeAt(at);
}

OdDbFullSubentPathArray odGsHighlightedPaths(const OdDbObjectId& entity) {
  auto it = highlighted().find(entity);
  return it == highlighted().end() ? OdDbFullSubentPathArray() : it->second;
}
