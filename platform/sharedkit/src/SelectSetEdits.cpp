// What commands do to a whole selection: transform it, copy it, add the
// viewports that belong to it, highlight it.
#include <algorithm>
#include <map>

#include "oda/DbDatabase.h"
#include "oda/DbSymbolTable.h"
#include "oda/DbViewport.h"
#include "oda/RxClass.h"
#include "sharedkit/SelectSet.h"

// Gives one id per pick in selection order, so an entity picked through two nested paths appears
// twice.
OdDbObjectIdArray RxSelectSet::asIdArray() const {
  OdDbObjectIdArray ids;
  for (const QvEdPick& pick : m_picks)
    ids.append(pick.id);
  return ids;
}

// Compares ids alone, ignoring nested paths, and returns false for a null id or one already
// present. The new pick has no pick point or sub-entities.
bool RxSelectSet::add(const OdDbObjectId& id) {
  if (id.isNull() || std::any_of(m_picks.begin(), m_picks.end(), [&](const QvEdPick& p) { return p.id == id; }))
    return false;
  QvEdPick pick{};
  pick.id = id;
  m_picks.push_back(pick);
  return true;
}

// The remaining picks keep their order but move down, so indices taken before this call may no
// longer fit.
void RxSelectSet::updateObjIds() {
  m_picks.erase(std::remove_if(m_picks.begin(), m_picks.end(), [](const QvEdPick& p) { return p.id.isErased(); }),
                m_picks.end());
}

// On success the caller must close the entity. A bad index gives eInvalidInput and a null pointer.
OdResult RxSelectSet::getEntityAt(int index, OdDbEntity*& entity, OdDb::OpenMode mode) const {
  entity = nullptr;
  if (index < 0 || index >= length())
    return eInvalidInput;
  return oddbOpenObjectAs(entity, m_picks[static_cast<size_t>(index)].id, mode);
}

// Carries on past failures, so RTERROR can mean that part of the selection was moved. An empty set
// returns RTNORM.
int RxSelectSet::transformBy(const OdGeMatrix3d& matrix, bool) {
  bool all = true;
  for (const QvEdPick& pick : m_picks) {
    OdDbEntity* entity = nullptr;
    if (oddbOpenObjectAs(entity, pick.id, OdDb::kForWrite) != eOk) {
      all = false;
      continue;
    }
    if (entity->transformBy(matrix) != eOk)
      all = false;
    entity->close();
  }
  return all ? RTNORM : RTERROR;
}

namespace {

// A copied viewport whose clip boundary was copied along takes the copy of
// the boundary, as a deep clone maps the references among what it copies.
void mapCopiedClips(const std::map<OdDbObjectId, OdDbObjectId>& copies) {
  for (const auto& copy : copies) {
    OdDbViewport* viewport = nullptr;
    if (!copy.second.objectClass() || !copy.second.objectClass()->isDerivedFrom(OdDbViewport::desc()) ||
        oddbOpenObjectAs(viewport, copy.second, OdDb::kForWrite) != eOk)
      continue;
    // A viewport whose boundary was not among the copied objects finds no entry and keeps its
    // reference.
    const auto clip = copies.find(viewport->nonRectClipEntityId());
    if (clip != copies.end())
      viewport->setNonRectClipEntityId(clip->second);
    viewport->close();
  }
}

}  // namespace

// Copies each pick into the given space, or into the current space of the source's database when
// space is null. Failed picks are skipped and make the result RTERROR, so newIds may be shorter
// than the selection and its positions need not match the picks.
int RxSelectSet::deepClone(const OdDbObjectId& space, OdDbObjectIdArray& newIds, const OdGeMatrix3d& matrix) {
  newIds.clear();
  std::map<OdDbObjectId, OdDbObjectId> copies;
  bool all = true;
  for (const QvEdPick& pick : m_picks) {
    OdDbEntity* source = nullptr;
    if (oddbOpenObjectAs(source, pick.id, OdDb::kForRead) != eOk) {
      all = false;
      continue;
    }
    OdDbDatabase* database = source->database();
    OdDbObject* copied = source->clone();
    // The clone stands apart from the source, which can be closed before the target space is
    // opened for writing.
    source->close();
    auto* copy = dynamic_cast<OdDbEntity*>(copied);
    OdDbBlockTableRecord* target = nullptr;
    const OdDbObjectId targetId = space.isNull() && database ? database->currentSpaceId() : space;
    if (!copy || copy->transformBy(matrix) != eOk ||
        oddbOpenObjectAs(target, targetId, OdDb::kForWrite) != eOk) {
      // Until it is appended the clone belongs to no database, so this function must delete it;
      // afterwards it is closed instead.
      delete copied;
      all = false;
      continue;
    }
    const OdDbObjectId id = target->appendOdDbEntity(copy);
    target->close();
    if (id.isNull()) {
      delete copy;
      all = false;
      continue;
    }
    copy->close();
    newIds.append(id);
    copies[pick.id] = id;
  }
  // Done after the loop because a viewport may precede its boundary in the selection, and the
  // boundary's copy must exist before it can be looked up.
  mapCopiedClips(copies);
  return all ? RTNORM : RTERROR;
}

// Adds the viewports clipped by a selected entity, so that boundary and viewport are handled
// together. The space searched is the owner of the first member, so boundaries in other spaces
// bring in nothing.
void RxSelectSet::addAssocViewportToSSget() {
  OdDbObjectIdArray members = asIdArray();
  if (members.isEmpty())
    return;
  OdDbEntity* first = nullptr;
  if (oddbOpenObjectAs(first, members[0], OdDb::kForRead) != eOk)
    return;
  const OdDbObjectId spaceId = first->ownerId();
  first->close();
  OdDbBlockTableRecord* space = nullptr;
  if (oddbOpenObjectAs(space, spaceId, OdDb::kForRead) != eOk)
    return;
  // The ids are taken out first so that the space is closed before its entities are opened.
  const std::vector<OdDbObjectId> entities = space->entityIds();
  space->close();
  for (const OdDbObjectId& id : entities) {
    OdDbViewport* viewport = nullptr;
    if (id.isErased() || oddbOpenObjectAs(viewport, id, OdDb::kForRead) != eOk)
      continue;
    const OdDbObjectId clip = viewport->nonRectClipEntityId();
    viewport->close();
    // Tests against the members as they were at the start; add drops viewports already selected.
    if (!clip.isNull() && members.contains(clip))
      add(id);
  }
}

// Entities that cannot be opened are passed over silently.
void RxSelectSet::hilight(bool on, int) {
  for (const QvEdPick& pick : m_picks) {
    OdDbEntity* entity = nullptr;
    if (oddbOpenObjectAs(entity, pick.id, OdDb::kForRead) != eOk)
      continue;
    if (on)
      entity->highlight();
    else
      entity->unhighlight();
    entity->close();
  }
}
