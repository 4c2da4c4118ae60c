/*
 * Lets a selection reach entities nested inside block references. When a reference is picked,
 * ssgetAddFilter reads the nested entity and its placement from the selection service, posts a
 * transformed copy to the drawing, selects the copy and drops the reference. The copies are
 * temporary: m_copies lists them so that they can be refused as picks and erased by the
 * destructor, and m_copiedNested remembers which nested entities were already copied for a
 * reference. The command decides on further refusals and is told the outcome.
 */
#include "verbhub3d/CommandSSGetFilterReactor.h"

#include <memory>

#include "host/EntityName.h"
#include "oda/DbAttribute.h"
#include "oda/DbDatabase.h"
#include "oda/DbMInsertBlock.h"
#include "oda/DbTable.h"
#include "oda/RxClass.h"
#include "sharedkit/tvutads.h"
#include "verbhub3d/RxCommand.h"

namespace {

// A text that looks like the attribute, on the drawing's current layer.
OdDbText* textOf(const OdDbAttribute& attribute) {
  auto* text = new OdDbText;
  text->setDatabaseDefaults(attribute.database());
  text->setPosition(attribute.position());
  text->setTextString(attribute.textString());
  text->setTextStyle(attribute.textStyle());
  text->setHeight(attribute.height());
  text->setRotation(attribute.rotation());
  text->setColor(attribute.color());
  text->setAlignmentPoint(attribute.alignmentPoint());
  text->setOblique(attribute.oblique());
  text->setWidthFactor(attribute.widthFactor());
  text->setHorizontalMode(attribute.horizontalMode());
  text->setVerticalMode(attribute.verticalMode());
  text->setNormal(attribute.normal());
  text->setThickness(attribute.thickness());
  text->mirrorInX(attribute.isMirroredInX());
  text->mirrorInY(attribute.isMirroredInY());
  return text;
}

// The caller owns the result. An attribute belongs to its block reference, so a text stands in for
// it; anything else is cloned, and a clone that is no entity is freed here and gives null.
OdDbEntity* copyOf(const OdDbEntity& nested) {
  if (auto* attribute = odrxCast<OdDbAttribute>(&nested))
    return textOf(*attribute);
  std::unique_ptr<OdDbObject> copy(nested.clone());
  auto* entity = odrxCast<OdDbEntity>(copy.get());
  if (entity)
    copy.release();
  return entity;
}

// Four points in a row, from rb on: the X, Y and Z axes and the origin.
bool placementAt(const resbuf* rb, OdGeMatrix3d& placement) {
  OdGePoint3d points[4];
  for (OdGePoint3d& p : points) {
    // A list that ends early or holds another type within the run gives false, with placement
    // untouched.
    if (!rb || rb->restype != RT3DPOINT)
      return false;
    p.set(rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2]);
    rb = rb->rbnext;
  }
  placement.setCoordSystem(points[3], points[0].asVector(), points[1].asVector(), points[2].asVector());
  return true;
}

// Array inserts and tables derive from the block reference class, so they are named here to keep
// them from being opened up like plain references. An object whose class is unknown is also left
// whole.
bool isWholeOnly(const OdDbObjectId& id) {
  OdRxClass* kind = id.objectClass();
  return !kind || kind->isDerivedFrom(OdDbMInsertBlock::desc()) || kind->isDerivedFrom(OdDbTable::desc()) ||
         !kind->isDerivedFrom(OdDbBlockReference::desc());
}

}  // namespace

CCommandSSGetFilterReactor::CCommandSSGetFilterReactor(RxCommand* command) : m_command(command) {}

CCommandSSGetFilterReactor::~CCommandSSGetFilterReactor() {
  // A copy that can no longer be opened is passed over, and the rest are still erased.
  for (const OdDbObjectId& id : m_copies) {
    OdDbEntity* copy = nullptr;
    if (oddbOpenObjectAs(copy, id, OdDb::kForWrite) != eOk)
      continue;
    copy->erase(true);
    copy->close();
  }
}

bool CCommandSSGetFilterReactor::addPlacedCopy(const OdDbObjectId& nested, const OdGeMatrix3d& placement,
                                               QvEdSelectionSetService& service) {
  OdDbEntity* entity = nullptr;
  if (oddbOpenObjectAs(entity, nested, OdDb::kForRead) != eOk)
    return false;
  OdDbEntity* copy = copyOf(*entity);
  entity->close();
  if (!copy)
    return false;
  copy->transformBy(placement);
  OdDbObjectId id = tvutads::postToDb(copy, nullptr, nullptr, true);
  if (id.isNull())
    return false;
  m_copies.append(id);
  resbuf* list = odutNewRb(RTLB);
  resbuf* tail = list;
  // Builds the chain RTLB, RTSHORT, RTENAME, RTLONG, RTLE. The first buffer after the head is
  // therefore the short, and the second is the name filled in below.
  for (short type : {RTSHORT, RTENAME, RTLONG, RTLE}) {
    tail->rbnext = odutNewRb(type);
    tail = tail->rbnext;
  }
  list->rbnext->resval.rint = 4;
  oddbGetAdsName(list->rbnext->rbnext->resval.rlname, id);
  service.add(list);
  odutRelRb(list);
  return true;
}

void CCommandSSGetFilterReactor::ssgetAddFilter(int, QvEdSelectionSetService& service,
                                                const OdDbObjectIdArray& selectionSet,
                                                const OdDbObjectIdArray& subSelectionSet) {
  if (!m_command)
    return;
  // Positions are gathered during the loop and removed in one call after it, so an index into
  // subSelectionSet stays valid while the loop runs.
  OdArray<int> removeIdx;
  OdDbObjectIdArray rejected;
  for (unsigned i = 0; i < subSelectionSet.size(); ++i) {
    const OdDbObjectId& o = subSelectionSet[i];
    int index = static_cast<int>(i);
    if (m_copies.contains(o) || m_command->isSSGetFilterObject(o)) {
      removeIdx.append(index);
      rejected.append(o);
      continue;
    }
    if (isWholeOnly(o))
      continue;
    resbuf* description = nullptr;
    if (service.ssNameX(index, description) != RTNORM)
      continue;
    // Tries each buffer as the start of the four points, so the run is found wherever it sits in
    // the description.
    for (const resbuf* rb = description; rb; rb = rb->rbnext) {
      OdGeMatrix3d placement;
      if (!placementAt(rb, placement))
        continue;
      OdDbObjectId nested;
      // The nested entity's name is the third buffer of the description, counted from its head and
      // not from rb.
      const resbuf* named = description->rbnext ? description->rbnext->rbnext : nullptr;
      if (!named || named->restype != RTENAME || oddbGetObjectId(nested, named->resval.rlname) != eOk)
        continue;
      // Kept per reference, because two references to one block share the same nested ids and need
      // a copy each.
      OdArray<OdDbObjectId>& copied = m_copiedNested[o];
      if (copied.contains(nested)) {
        // Picked again: the reference leaves the selection, no new copy.
        removeIdx.append(index);
        break;
      }
      if (!addPlacedCopy(nested, placement, service))
        continue;
      // Counted as copied only once its copy is in the drawing, so a pick
      // whose copy failed can be tried again.
      copied.append(nested);
      removeIdx.append(index);
    }
    odutRelRb(description);
  }
  service.remove(removeIdx);
  // The rejected list holds only the refused picks; references replaced by a copy are not in it.
  m_command->notifyFilterResult(selectionSet, subSelectionSet, rejected);
}

void CCommandSSGetFilterReactor::ssgetAddFailed(int ssgetFlags, int ssgetMode, QvEdSelectionSetService& service,
                                                const OdDbObjectIdArray& selectionSet, resbuf* points) {
  if (m_command)
    m_command->notifyWhenAddFailed(ssgetFlags, ssgetMode, service, selectionSet, points);
}
