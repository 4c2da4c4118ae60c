/*
 * Turns a selection of multileaders into ids that a command can work on together.
 * selectMultileaders fills a selection set, largestCoplanarGroup sorts its members by plane and
 * keeps one group, and highlightEntities marks the result. Objects are opened and closed one at a
 * time, so none stays open between calls.
 */
#include "core/CoplanarGroups.h"

#include <cwchar>
#include <vector>

#include "host/EdInput.h"
#include "host/Selection.h"
#include "oda/DbMLeader.h"
#include "oda/GePlane.h"

int selectMultileaders(const OdString& prompt, bool blocksOnly, ads_name set) {
  const wchar_t* prompts[2] = {prompt.c_str(), L"\n               "};
  resbuf* filter = odutBuildList(RTDXF0, L"MULTILEADER", 0);
  if (filter && blocksOnly) {
    filter->rbnext = odutNewRb(296);
    if (filter->rbnext)
      filter->rbnext->resval.rint = 1;
  }
  int status = RTNORM;
  // An empty selection is freed and asked for again. A set returned with RTNORM belongs to the
  // caller, who has to free it.
  for (;;) {
    int32_t length = 0;
    status = qvedSSGet(L":L:C:$", prompts, nullptr, filter, set);
    if (status != RTNORM || (qvedSSLength(set, &length) == RTNORM && length > 0))
      break;
    qvedSSFree(set);
  }
  odutRelRb(filter);
  return status;
}

std::vector<OdDbObjectId> selectionSetIds(const ads_name set) {
  std::vector<OdDbObjectId> ids;
  int32_t length = 0;
  qvedSSLength(set, &length);
  for (int32_t i = 0; i < length; ++i) {
    ads_name entity;
    OdDbObjectId id;
    if (qvedSSName(set, i, entity) == RTNORM && oddbGetObjectId(id, entity) == eOk)
      ids.push_back(id);
  }
  return ids;
}

OdDbObjectIdArray largestCoplanarGroup(const ads_name set, bool blockStartsGroup, const OdString& leftOutMessage) {
  struct PlaneGroup {
    OdGePlane plane;
    OdDbObjectIdArray ids;
  };
  std::vector<PlaneGroup> groups;
  const std::vector<OdDbObjectId> selected = selectionSetIds(set);
  for (const OdDbObjectId& id : selected) {
    OdDbMLeader* leader = nullptr;
    if (oddbOpenObjectAs(leader, id, OdDb::kForRead) != eOk)
      continue;
    const OdGePlane plane = leader->plane();
    OdGeExtents3d extents;
    // With blockStartsGroup set, a multileader without a block or valid extents may join a group
    // but cannot open one, so the selection order matters: placed first in its plane, it is left
    // out.
    const bool startsGroup = !blockStartsGroup || (!leader->blockContentId().isNull() &&
                                                   leader->getContentGeomExtents(extents) == eOk &&
                                                   extents.isValidExtents());
    leader->close();
    bool matched = false;
    for (PlaneGroup& group : groups)
      if (group.plane.isCoplanarTo(plane)) {
        group.ids.push_back(id);
        matched = true;
      }
    if (!matched && startsGroup)
      groups.push_back({plane, OdDbObjectIdArray{id}});
  }
  // The strict comparison lets the earliest of equal groups win: sizes 2, 3, 3 keep the second.
  OdDbObjectIdArray kept;
  for (const PlaneGroup& group : groups)
    if (group.ids.size() > kept.size())
      kept = group.ids;
  if (kept.size() < selected.size()) {
    wchar_t line[256];
    // Objects that did not open count as left out too: 7 selected and 3 kept report 4.
    swprintf(line, 256, leftOutMessage.c_str(), static_cast<int>(selected.size() - kept.size()));
    qvutPrintf(L"%s", line);
  }
  return kept;
}

void highlightEntities(const OdDbObjectIdArray& ids, bool on) {
  for (const OdDbObjectId& id : ids) {
    OdDbEntity* entity = nullptr;
    if (oddbOpenObjectAs(entity, id, OdDb::kForWrite) != eOk)
      continue;
    if (on)
      entity->highlight();
    else
      entity->unhighlight();
    entity->close();
  }
}
