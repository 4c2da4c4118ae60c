/*
 * Fills a selection set from the user or from the implied selection, and answers questions about
 * each pick by index. Both ways of selecting pass candidates through accepts, which applies the
 * caller's filter and the set's own rejection flags. The results live in m_picks, which the
 * indexed getters read. The filter is borrowed, and m_filter points to it just while a selection
 * runs.
 */
#include "sharedkit/SelectSet.h"

#include <algorithm>
#include <string>

#include "host/EdInput.h"
#include "host/SysVars.h"
#include "oda/DbEntity.h"
#include "oda/DbViewport.h"
#include "oda/RxClass.h"
#include "sharedkit/tvutads.h"

namespace {

// The viewport numbered 1 is the sheet of a layout itself, not a window placed on it. The class is
// tested first so that other entities are not opened, and an object that cannot be opened counts
// as no sheet.
bool isSheetViewport(const OdDbObjectId& id) {
  OdDbViewport* viewport = nullptr;
  if (!id.objectClass() || !id.objectClass()->isDerivedFrom(OdDbViewport::desc()) ||
      oddbOpenObjectAs(viewport, id, OdDb::kForRead) != eOk)
    return false;
  const bool sheet = viewport->number() == 1;
  viewport->close();
  return sheet;
}

}  // namespace

// Static with an untyped self because qvedSelect takes it as a callback; impliedSelect calls it
// directly.
bool RxSelectSet::accepts(const OdDbObjectId& id, void* self) {
  auto* set = static_cast<RxSelectSet*>(self);
  if (set->m_filter && !qvhostPassesFilter(set->m_filter, id))
    return false;
  if (set->m_rejectViewports && isSheetViewport(id))
    return false;
  if (set->m_rejectNonCurrentSpace && !tvutads::isInCurrentSpace(id))
    return false;
  // Tested last, so the message appears just for objects that every other test let through.
  if (set->m_filterLocked && tvutads::isObjLocked(id, 0)) {
    if (set->m_reportLocked)
      qvutPrintf(L"\n1 was on a locked layer.");
    return false;
  }
  return true;
}

int RxSelectSet::userSelect(const resbuf* filter, const wchar_t* prompt) {
  m_filter = filter;
  QvEdSelectKeywords keywords{m_keywords, m_callback};
  int result = qvedSelect(prompt ? prompt : (m_single ? L"\nSelect object: " : L"\nSelect objects: "), m_single,
                          &RxSelectSet::accepts, this, m_picks, &keywords);
  // The filter belongs to the caller and may be gone after this call, so no pointer to it is kept.
  m_filter = nullptr;
  if (result == RTKWORD) {
    resbuf rb{};
    rb.restype = RTSHORT;
    rb.resval.rint = 2;
    qvedSetVar(L"ERRNO", &rb);
  }
  // Unless sub-entities were asked for, two picked faces of one solid must count as one object.
  if (!m_subentity)
    takeWhole();
  return result;
}

int RxSelectSet::impliedSelect(const resbuf* filter) {
  // Cleared before anything can fail, so RTNONE always leaves an empty set.
  m_picks.clear();
  ads_name implied;
  if (qvedSSGet(L"_I", nullptr, nullptr, nullptr, implied) != RTNORM)
    return RTNONE;
  int32_t length = 0;
  qvedSSLength(implied, &length);
  m_filter = filter;
  for (int32_t i = 0; i < length; ++i) {
    ads_name name;
    // Value-initialised, since an implied selection supplies an id but no pick point or
    // sub-entities.
    QvEdPick pick{};
    if (qvedSSName(implied, i, name) == RTNORM && oddbGetObjectId(pick.id, name) == eOk && accepts(pick.id, this))
      m_picks.push_back(pick);
  }
  m_filter = nullptr;
  // Reached even when accepts rejected every object, so the host's set is released in that case
  // too.
  qvedSSFree(implied);
  qvedSSSetFirst(nullptr, nullptr);
  return m_picks.empty() ? RTNONE : RTNORM;
}

void RxSelectSet::takeWhole() {
  std::vector<QvEdPick> whole;
  for (QvEdPick& pick : m_picks) {
    pick.subents.clear();
    // The nested path is compared as well, so one entity reached through two block references
    // stays as two picks. Of equal picks the first is kept, with its pick point.
    bool again = std::any_of(whole.begin(), whole.end(), [&](const QvEdPick& earlier) {
      return earlier.id == pick.id && earlier.nested == pick.nested;
    });
    if (!again)
      whole.push_back(pick);
  }
  m_picks = whole;
}

bool RxSelectSet::getEntitySubPaths(int index, OdDb::SubentType type, OdDbFullSubentPathArray& paths) const {
  paths.clear();
  if (index < 0 || index >= length())
    return false;
  const QvEdPick& pick = m_picks[static_cast<size_t>(index)];
  const OdDbObjectIdArray ids = qvedPickPath(pick);
  for (const OdDbSubentId& subent : pick.subents)
    if (subent.type() == type)
      paths.append(OdDbFullSubentPath(ids, subent));
  // Direct matches win; the search through markers below runs just when the pick has sub-entities
  // but none of the wanted type.
  if (!paths.isEmpty() || pick.subents.empty())
    return !paths.isEmpty();
  // A pick of only other kinds of sub-entity names those of this type
  // around them (an edge's faces), as its entity finds them from the
  // markers, nearest the pick point first.
  OdDbEntity* entity = nullptr;
  if (oddbOpenObjectAs(entity, ids[ids.size() - 1], OdDb::kForRead) != eOk)
    return false;
  for (const OdDbSubentId& subent : pick.subents) {
    OdGsMarkerArray markers;
    OdDbFullSubentPathArray around;
    if (entity->getGsMarkersAtSubentPath(OdDbFullSubentPath(ids, subent), markers) == eOk && !markers.isEmpty())
      entity->getSubentPathsAtGsMarker(type, markers[0], pick.pickPoint, OdGeMatrix3d(), around, &ids);
    // Neighbours may share a result: edges bordering faces 1, 2 and 2, 3 give faces 1, 2, 3, with
    // face 2 once.
    for (const OdDbFullSubentPath& path : around)
      if (!paths.contains(path))
        paths.append(path);
  }
  entity->close();
  return !paths.isEmpty();
}

bool RxSelectSet::objectIdAt(int index, OdDbObjectId& id) const {
  if (index < 0 || index >= length())
    return false;
  id = m_picks[static_cast<size_t>(index)].id;
  return true;
}

// Also false for a pick made without a point, and then the output is left untouched.
bool RxSelectSet::pickPointAt(int index, OdGePoint3d& point) const {
  if (index < 0 || index >= length() || !m_picks[static_cast<size_t>(index)].hasPickPoint)
    return false;
  point = m_picks[static_cast<size_t>(index)].pickPoint;
  return true;
}

bool RxSelectSet::pickPointAndDirAt(int index, OdGePoint3d& point, OdGeVector3d& direction) const {
  if (!pickPointAt(index, point))
    return false;
  direction = m_picks[static_cast<size_t>(index)].pickDirection;
  return true;
}

bool RxSelectSet::gsMarkerAt(int index, int64_t& marker) const {
  if (index < 0 || index >= length())
    return false;
  marker = m_picks[static_cast<size_t>(index)].gsMarker;
  return true;
}
