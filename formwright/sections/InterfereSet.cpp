/*
 * Finds where solids and surfaces of a drawing overlap and looks after the overlap objects from
 * then on. checkOneSet and checkTwoSets expand the selection, build pairs and pass them to
 * testPairs, which fills m_results with objects still outside the drawing. addSolids hands them to
 * the current space and sets m_added; step and eraseSolids refuse to work before that. Nested
 * geometry is tested through temporary copies listed in m_copies, which stay in the drawing until
 * eraseSolids or release removes them. Highlighting a pair changes the visibility of its entities,
 * so it is cleared before anything is erased.
 */
#include "sections/InterfereSet.h"

#include <algorithm>
#include <memory>

#include "core/OpenObject.h"
#include "host/CommandFailure.h"
#include "host/DocManager.h"
#include "host/ViewZoom.h"
#include "oda/Db3dSolid.h"
#include "oda/DbBlockReference.h"
#include "oda/DbDatabase.h"
#include "oda/DbInterfereVars.h"
#include "oda/DbSurface.h"
#include "oda/DbSymbolTable.h"
#include "oda/DbViewport.h"
#include "oda/RxClass.h"
#include "oda/GeExtents3d.h"
#include "sharedkit/tvutads.h"

namespace {

OdDbDatabase* workingDatabase() {
  return oddbHostApplicationServices()->workingDatabase();
}

// The current layer open for write and unlocked while it lives; its lock
// comes back when it goes.
class UnlockedCurrentLayer {
public:
  UnlockedCurrentLayer() {
    OdDbDatabase* database = workingDatabase();
    if (!database || openObjectAs(m_layer, database->getCLAYER(), OdDb::kForWrite) != eOk) {
      // With a null layer isOpen is false and the destructor does nothing, so callers have to test
      // isOpen before they rely on the layer.
      m_layer = nullptr;
      return;
    }
    // The state is read before it is cleared, so a layer that was unlocked from the start stays
    // unlocked afterwards.
    m_wasLocked = m_layer->isLocked();
    m_layer->setIsLocked(false);
  }
  ~UnlockedCurrentLayer() {
    if (!m_layer)
      return;
    m_layer->setIsLocked(m_wasLocked);
    m_layer->close();
  }
  UnlockedCurrentLayer(const UnlockedCurrentLayer&) = delete;
  UnlockedCurrentLayer& operator=(const UnlockedCurrentLayer&) = delete;
  bool isOpen() const { return m_layer != nullptr; }

private:
  OdDbLayerTableRecord* m_layer = nullptr;
  bool m_wasLocked = false;
};

// An id that does not open for write is passed over and the rest are still erased.
void eraseIds(const OdArray<OdDbObjectId>& ids) {
  for (const OdDbObjectId& id : ids) {
    OdDbObject* object = nullptr;
    if (openObjectAs(object, id, OdDb::kForWrite) != eOk)
      continue;
    object->erase(true);
    object->close();
  }
}

}  // namespace

// Each selected reference starts a new path with the identity as its outer transform. Other ids
// are taken as they come, with an empty path and no look at their type. When transforms is given
// it grows in step with items, so entry i of one belongs to entry i of the other. After an error
// the items gathered so far stay in the array.
int CInterfereSet::collectItems(const OdArray<OdDbObjectId>& ids, OdArray<InterfereItem>& items,
                                OdArray<OdGeMatrix3d>* transforms) {
  for (const OdDbObjectId& id : ids) {
    if (id.objectClass() && id.objectClass()->isDerivedFrom(OdDbBlockReference::desc())) {
      OdArray<OdDbObjectId> path;
      path.append(id);
      const int collected = collectReference(path, OdGeMatrix3d(), items, transforms);
      if (collected != eOk)
        return collected;
    } else {
      items.append(InterfereItem{id, OdArray<OdDbObjectId>()});
      if (transforms)
        transforms->append(OdGeMatrix3d());
    }
  }
  return eOk;
}

// Handles the last reference in path and calls itself for the references inside its block. The
// block's own solids and surfaces are added first, then those of the nested references; other
// kinds of entity are dropped.
int CInterfereSet::collectReference(OdArray<OdDbObjectId>& path, const OdGeMatrix3d& outer,
                                    OdArray<InterfereItem>& items, OdArray<OdGeMatrix3d>* transforms) {
  OdDbBlockReference* reference = nullptr;
  int opened = openObjectAs(reference, path.last(), OdDb::kForRead);
  if (opened != eOk)
    return opened;
  // The outer transform stands on the left, so a point is moved by this reference first and by
  // those around it afterwards. With an outer scale of 2 and an inner shift of 3, x = 1 goes to (1
  // + 3) * 2 = 8; the other order would give 5.
  const OdGeMatrix3d transform = outer * reference->blockTransform();
  const OdDbObjectId blockId = reference->blockTableRecord();
  reference->close();
  OdDbBlockTableRecord* block = nullptr;
  opened = openObjectAs(block, blockId, OdDb::kForRead);
  if (opened != eOk)
    return opened;
  // The ids are copied out so that the block can be closed before the recursion; no object is held
  // open while deeper levels are read.
  const std::vector<OdDbObjectId> entities = block->entityIds();
  block->close();
  std::vector<OdDbObjectId> nested;
  for (const OdDbObjectId& id : entities) {
    if (id.isErased() || !id.objectClass())
      continue;
    if (id.objectClass()->isDerivedFrom(OdDbBlockReference::desc())) {
      nested.push_back(id);
    } else if (id.objectClass()->isDerivedFrom(OdDb3dSolid::desc()) ||
               id.objectClass()->isDerivedFrom(OdDbSurface::desc())) {
      // The item keeps its own copy of path, because the shared array goes on changing during the
      // walk.
      items.append(InterfereItem{id, path});
      if (transforms)
        transforms->append(transform);
    }
  }
  for (const OdDbObjectId& id : nested) {
    // The path grows by one id for the nested call and shrinks again before the result is tested,
    // so each sibling starts from the same path. Items of a reference B inside A get the path A,
    // B.
    path.append(id);
    const int collected = collectReference(path, transform, items, transforms);
    path.removeLast();
    if (collected != eOk)
      return collected;
  }
  return eOk;
}

// Plain ids go straight to out in their given order; references are resolved through collectItems
// and turned into copies. Cloning and posting are separate passes, so all sources are closed
// before the first copy enters the drawing.
int CInterfereSet::expandSet(const OdArray<OdDbObjectId>& ids, OdArray<OdDbObjectId>& out,
                             OdArray<OdDbObjectId>& copies) {
  OdArray<OdDbObjectId> references;
  for (const OdDbObjectId& id : ids) {
    if (id.objectClass() && id.objectClass()->isDerivedFrom(OdDbBlockReference::desc()))
      references.append(id);
    else
      out.append(id);
  }
  OdArray<InterfereItem> items;
  OdArray<OdGeMatrix3d> transforms;
  const int collected = collectItems(references, items, &transforms);
  if (collected != eOk)
    return collected;
  // A source that does not open, clone or transform is left out without an error, so there can be
  // fewer clones than items.
  std::vector<OdDbEntity*> clones;
  for (unsigned i = 0; i < items.length(); ++i) {
    OdDbEntity* source = nullptr;
    if (openObjectAs(source, items[i].entityId, OdDb::kForRead) != eOk)
      continue;
    auto* clone = static_cast<OdDbEntity*>(source->clone());
    source->close();
    if (!clone)
      continue;
    // The clone is not in the drawing yet and has no other owner, so it must be deleted here.
    if (clone->transformBy(transforms[i]) != eOk) {
      delete clone;
      continue;
    }
    clone->setVisibility(OdDb::kInvisible);
    clones.push_back(clone);
  }
  for (OdDbEntity* clone : clones) {
    const OdDbObjectId id = tvutads::postToDb(clone, nullptr, nullptr, true);
    // Only a copy with a valid id takes part in the check, and it is recorded in copies so that it
    // can be erased later.
    if (id.isValid()) {
      out.append(id);
      copies.append(id);
    }
  }
  return eOk;
}

// Pairs each object with the later ones only, so distinct ids never meet themselves and no pair
// comes up twice: 4 objects give 3 + 2 + 1 = 6 pairs. A single object gives none.
int CInterfereSet::checkOneSet(const OdArray<OdDbObjectId>& ids) {
  OdArray<OdDbObjectId> expanded;
  const int status = expandSet(ids, expanded, m_copies);
  if (status != eOk)
    return status;
  std::vector<InterferePair> pairs;
  for (unsigned i = 0; i < expanded.length(); ++i)
    for (unsigned j = i + 1; j < expanded.length(); ++j)
      pairs.push_back({expanded[i], expanded[j]});
  if (pairs.empty())
    return 3;
  testPairs(pairs);
  return 0;
}

// Pairs only across the sets: 2 objects against 3 give 6 pairs, and members of the same set are
// not compared. Copies for both sets go into the one list m_copies, including those made for first
// when second then fails to expand.
int CInterfereSet::checkTwoSets(const OdArray<OdDbObjectId>& first, const OdArray<OdDbObjectId>& second) {
  OdArray<OdDbObjectId> one, two;
  int status = expandSet(first, one, m_copies);
  if (status == eOk)
    status = expandSet(second, two, m_copies);
  if (status != eOk)
    return status;
  std::vector<InterferePair> pairs;
  for (const OdDbObjectId& a : one)
    for (const OdDbObjectId& b : two)
      pairs.push_back({a, b});
  if (pairs.empty())
    return 3;
  testPairs(pairs);
  return 0;
}

// Drops the earlier results, then treats each pair on its own: an entity that does not open or a
// modeller call that throws costs only that pair its result.
void CInterfereSet::testPairs(const std::vector<InterferePair>& pairs) {
  clearResults();
  for (const InterferePair& pair : pairs) {
    OdDbEntity *first = nullptr, *second = nullptr;
    if (openObjectAs(first, pair.first, OdDb::kForRead) != eOk)
      continue;
    if (openObjectAs(second, pair.second, OdDb::kForRead) != eOk) {
      first->close();
      continue;
    }
    std::vector<OdDbEntity*> found;
    try {
      const bool firstSurface = first->queryX(OdDbSurface::desc()) != nullptr;
      const bool secondSurface = second->queryX(OdDbSurface::desc()) != nullptr;
      // Two solids give at most one common solid. As soon as a surface takes part the other call
      // is used, which can give several objects, and each becomes a result of its own with the
      // same first and second.
      if (!firstSurface && !secondSurface) {
        auto* a = odrxCast<OdDb3dSolid>(first);
        auto* b = odrxCast<OdDb3dSolid>(second);
        bool interfere = false;
        OdDb3dSolid* common = nullptr;
        if (a && b && a->checkInterference(b, true, interfere, common) == eOk && interfere && common)
          found.push_back(common);
        else
          delete common;
      } else {
        // Of two surfaces the first does the work; otherwise the surface does, whichever place it
        // has in the pair.
        const OdDbSurface* surface = static_cast<OdDbSurface*>(firstSurface ? first : second);
        const OdDbEntity* other = firstSurface ? second : first;
        std::vector<OdDbEntity*> made;
        if (surface->createInterferenceObjects(made, other, 0) == eOk)
          found = made;
        else
          for (OdDbEntity* entity : made)
            delete entity;
      }
    } catch (...) {
      for (OdDbEntity* entity : found)
        delete entity;
      found.clear();
    }
    first->close();
    second->close();
    for (OdDbEntity* object : found)
      m_results.append(InterfereResult{pair.first, pair.second, object, OdDbObjectId()});
  }
}

bool CInterfereSet::addSolids(OdArray<OdDbObjectId>& added) {
  added.clear();
  OdDbDatabase* database = workingDatabase();
  if (m_results.isEmpty() || !database || !database->currentSpaceId().isValid())
    return false;
  QvCommandRollback transaction;
  OdDbBlockTableRecord* space = nullptr;
  if (openObjectAs(space, database->currentSpaceId(), OdDb::kForWrite) != eOk)
    return false;
  bool ok = true;
  {
    // This scope ends the unlocking, so the layer has its lock back and is closed before the
    // roll-back below can run.
    UnlockedCurrentLayer layer;
    ok = layer.isOpen();
    const OdCmColor color = oddbInterfereColor(database);
    for (unsigned i = 0; ok && i < m_results.length(); ++i) {
      OdDbEntity* object = m_results[i].object;
      object->setColor(color);
      OdDbObjectId id;
      // An append that throws is treated like one that returns no id.
      try {
        id = space->appendOdDbEntity(object);
      } catch (...) {
        id = OdDbObjectId();
      }
      if (id.isNull()) {
        ok = false;
        break;
      }
      object->close();
      // The drawing owns the object now, so the pointer is dropped before the next step can fail;
      // otherwise clearResults would delete an object that is in the drawing.
      m_results[i].object = nullptr;
      m_results[i].objectId = id;
      OdDbEntity* reopened = nullptr;
      if (openObjectAs(reopened, id, OdDb::kForWrite) != eOk) {
        ok = false;
        break;
      }
      reopened->unhighlight();
      reopened->close();
      added.append(id);
    }
  }
  space->close();
  if (!ok) {
    // The roll-back takes the appended objects out of the drawing again;
    // what remains of them is gone with the results.
    transaction.rollBack();
    // If the append fails at the third of five results, the first two end with neither object nor
    // id, while the last three keep their objects for clearResults to delete.
    for (InterfereResult& result : m_results) {
      if (!result.objectId.isNull())
        result.object = nullptr;
      result.objectId = OdDbObjectId();
    }
    added.clear();
    return false;
  }
  m_added = true;
  return true;
}

// Steps of one run round the results from m_current, which is -1 while none is chosen. Of 3
// results, +1 from index 2 gives 3 - 3 = 0. With zoom there is one more stop between the last and
// the first, index -1, where nothing is highlighted.
int CInterfereSet::step(int direction, bool zoom) {
  if (m_results.isEmpty())
    return 3;
  if (!m_added)
    return 2;
  const int n = static_cast<int>(m_results.length()), old = m_current;
  int index;
  if (direction >= 0) {
    index = old + direction;
    if (index >= n)
      index -= n;
  } else {
    // Index -1 needs its own case: with 3 results -1 - 1 + 3 would lead to 1 and pass over the
    // last one.
    index = old == -1 ? n - 1 : old + direction;
    if (index < 0)
      index += n;
  }
  m_current = index;
  if (!zoom) {
    highlightResult(m_results[m_current]);
    return 0;
  }
  clearHighlight();
  // Passing an end replaces the wrapped index by -1. Of 3 results, +1 from index 2 shows them all,
  // and the next +1 goes to 0.
  if ((direction >= 0 && old == n - 1) || (direction < 0 && old == 0))
    m_current = -1;
  OdArray<OdDbObjectId> shown;
  if (m_current == -1) {
    for (const InterfereResult& result : m_results) {
      shown.append(result.first);
      shown.append(result.second);
    }
    zoomToObjects(shown);
  } else {
    shown.append(m_results[m_current].first);
    shown.append(m_results[m_current].second);
    zoomToObjects(shown);
    highlightResult(m_results[m_current]);
  }
  return 0;
}

// Depending on m_highlightPairs, either the two tested entities are lit or the interference object
// alone, which needs an objectId and so must be in the drawing. The ids are noted only after
// success, for clearHighlight to undo.
void CInterfereSet::highlightResult(const InterfereResult& result) {
  clearHighlight();
  if (!m_highlightPairs) {
    OdDbEntity* object = nullptr;
    if (openObjectAs(object, result.objectId, OdDb::kForRead) != eOk)
      return;
    object->highlight();
    object->close();
    m_highlightedObject = result.objectId;
    return;
  }
  OdDbEntity *first = nullptr, *second = nullptr;
  if (openObjectAs(first, result.first, OdDb::kForWrite) != eOk)
    return;
  if (openObjectAs(second, result.second, OdDb::kForWrite) != eOk) {
    first->close();
    return;
  }
  // Nested copies are invisible, so the pair is shown while it is highlighted; clearHighlight puts
  // the saved values back and so hides the copies again.
  m_savedFirst = first->visibility();
  m_savedSecond = second->visibility();
  first->setVisibility(OdDb::kVisible);
  second->setVisibility(OdDb::kVisible);
  first->highlight();
  second->highlight();
  first->close();
  second->close();
  m_highlightedFirst = result.first;
  m_highlightedSecond = result.second;
}

// Null ids are skipped and the ids are reset even when an entity does not open, so a repeated call
// does nothing.
void CInterfereSet::clearHighlight() {
  const std::pair<OdDbObjectId*, OdDb::Visibility> held[] = {{&m_highlightedFirst, m_savedFirst},
                                                             {&m_highlightedSecond, m_savedSecond}};
  for (const auto& [id, visibility] : held) {
    OdDbEntity* entity = nullptr;
    if (!id->isNull() && openObjectAs(entity, *id, OdDb::kForWrite) == eOk) {
      entity->setVisibility(visibility);
      entity->unhighlight();
      entity->close();
    }
    *id = OdDbObjectId();
  }
  OdDbEntity* object = nullptr;
  if (!m_highlightedObject.isNull() && openObjectAs(object, m_highlightedObject, OdDb::kForRead) == eOk) {
    object->unhighlight();
    object->close();
  }
  m_highlightedObject = OdDbObjectId();
}

// With no second set both members of a pair are counted in first. Pairs A-B and A-C give 3 and 0
// for one set, but 1 and 2 when m_secondCount is not 0.
void CInterfereSet::countInterferingObjects(int64_t& first, int64_t& second) const {
  std::vector<OdDbObjectId> firsts, seconds;
  auto note = [](std::vector<OdDbObjectId>& list, const OdDbObjectId& id) {
    if (std::find(list.begin(), list.end(), id) == list.end())
      list.push_back(id);
  };
  for (const InterfereResult& result : m_results) {
    note(firsts, result.first);
    note(m_secondCount != 0 ? seconds : firsts, result.second);
  }
  first = static_cast<int64_t>(firsts.size());
  second = static_cast<int64_t>(seconds.size());
}

void CInterfereSet::zoomToObjects(const OdArray<OdDbObjectId>& ids) {
  QvApDocManager* manager = qvDocManagerPtr();
  if (!manager || !manager->curDocument() || !manager->curDocument()->drawingWindow())
    return;
  OdDbDatabase* database = workingDatabase();
  QvEdAutoSwichLockViewport unlocked(true);
  OdGeExtents3d box;
  bool any = false;
  for (const OdDbObjectId& id : ids) {
    OdDbEntity* entity = nullptr;
    if (openObjectAs(entity, id, OdDb::kForRead) != eOk)
      continue;
    auto* viewport = odrxCast<OdDbViewport>(entity);
    // In a layout, viewport number 1 stands for the sheet itself; its extents would stretch the
    // box to the whole sheet.
    const bool sheet = viewport && database && !database->tilemode() && viewport->number() == 1;
    OdGeExtents3d extents;
    if (!sheet && entity->getGeomExtents(extents) == eOk && extents.isValidExtents()) {
      box.addPoint(extents.minPoint());
      box.addPoint(extents.maxPoint());
      any = true;
    }
    entity->close();
  }
  // Without usable extents the box holds no points, so the zoom is left out; the call after it
  // runs in either case.
  if (any)
    qvhostZoomToBox(box.minPoint(), box.maxPoint());
  tvPropagateActiveViewChanges(nullptr, database, false, true, true, true, nullptr);
}

int CInterfereSet::eraseSolids() {
  if (!m_added)
    return 2;
  {
    // The scope gives the layer back before eraseNestedCopies opens it for write itself.
    UnlockedCurrentLayer layer;
    if (!layer.isOpen())
      return 1;
    // This has to come before the erasing, since it opens the highlighted entities, and they may
    // be among those erased.
    clearHighlight();
    OdArray<OdDbObjectId> objects;
    for (const InterfereResult& result : m_results)
      objects.append(result.objectId);
    eraseIds(objects);
    m_added = false;
    m_results.clear();
    m_current = -1;
  }
  eraseNestedCopies();
  return 0;
}

// Without a document or the layer the ids stay in m_copies, so a later call can still erase them.
void CInterfereSet::eraseNestedCopies() {
  if (!qvDocManagerPtr() || !qvDocManagerPtr()->curDocument())
    return;
  UnlockedCurrentLayer layer;
  if (!layer.isOpen())
    return;
  eraseIds(m_copies);
  m_copies.clear();
}

// Entries that are already in the drawing hold a null object, for which delete does nothing.
void CInterfereSet::clearResults() {
  for (InterfereResult& result : m_results)
    delete result.object;
  m_results.clear();
  m_current = -1;
}

// The destructor calls this too, so it has to work at each stage. m_added tells who owns the
// result objects: the drawing when it is set, this set otherwise. The highlight goes first because
// it may lie on copies that are erased at the end.
void CInterfereSet::release() {
  clearHighlight();
  if (m_added) {
    OdDbDatabase* database = workingDatabase();
    for (const InterfereResult& result : m_results) {
      OdDbEntity* object = nullptr;
      if (database && openObjectAs(object, result.objectId, OdDb::kForWrite) == eOk) {
        object->setColor(database->cecolor());
        object->close();
      }
    }
    m_results.clear();
    m_added = false;
  } else {
    clearResults();
  }
  eraseNestedCopies();
  m_results.clear();
}
