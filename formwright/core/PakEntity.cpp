/*
 * Keeps two parallel lists, the held entities and a flag for each that says whether it is a copy,
 * and that flag decides how an entity is moved, drawn and let go. The setEntities methods fill the
 * lists through hold and remember where the members came from. resetEntities uses that memory to
 * build the lists again. Copies take each transform into their own geometry, while entities held
 * themselves are only drawn through the accumulated one.
 */
#include "core/PakEntity.h"

#include "host/ResBuf.h"
#include "oda/GiWorldDraw.h"

PakEntity::PakEntity() = default;

PakEntity::PakEntity(const ads_name selectionSet) {
  setEntities(selectionSet);
}

PakEntity::PakEntity(const OdArray<OdDbObjectId>& ids) {
  setEntities(ids);
}

PakEntity::~PakEntity() {
  releaseEntities();
}

// Both lists grow together here, so an index means the same entity in each. On false neither has
// grown.
bool PakEntity::hold(OdDbEntity* entity, bool makeVisible) {
  if (!entity->cloneMeForDragging()) {
    m_entities.append(entity);
    m_cloneFlags.append(0);
    return true;
  }
  OdDbObject* copy = entity->clone();
  // The cast also covers a clone that came back null; deleting null does nothing.
  auto* drawn = odrxCast<OdDbEntity>(copy);
  if (!drawn) {
    delete copy;
    return false;
  }
  if (makeVisible && drawn->visibility() == OdDb::kInvisible)
    drawn->setVisibility(OdDb::kVisible);
  m_entities.append(drawn);
  m_cloneFlags.append(1);
  return true;
}

bool PakEntity::holdById(const OdDbObjectId& id, bool makeVisible) {
  OdDbEntity* entity = nullptr;
  if (oddbOpenObjectAs(entity, id, OdDb::kForRead) != eOk)
    return false;
  // The flag just appended tells whether the source is still needed. It is read only when
  // something was kept, as otherwise the last flag belongs to an earlier entity or doesn't exist.
  bool kept = hold(entity, makeVisible);
  // A source held itself stays open until it is let go.
  if (!kept || m_cloneFlags.last() == 1)
    entity->close();
  return kept;
}

bool PakEntity::setEntities(const ads_name selectionSet) {
  releaseEntities();
  int32_t length = 0;
  if (qvedSSLength(selectionSet, &length) != RTNORM || length <= 0)
    return false;
  auto sources = std::make_unique<std::vector<Source>>();
  for (int32_t i = length - 1; i >= 0; --i) {
    ads_name member;
    OdDbObjectId id;
    if (qvedSSName(selectionSet, i, member) != RTNORM || oddbGetObjectId(id, member) != eOk)
      continue;
    if (holdById(id, true))
      sources->push_back({id, nullptr});
  }
  if (sources->empty())
    return false;
  m_sources = std::move(sources);
  m_sourcesAreIds = true;
  return true;
}

bool PakEntity::setEntities(const OdArray<OdDbObjectId>& ids) {
  releaseEntities();
  if (ids.isEmpty())
    return false;
  m_sources = std::make_unique<std::vector<Source>>();
  for (unsigned i = ids.size(); i-- > 0;)
    if (holdById(ids[i], false))
      m_sources->push_back({ids[i], nullptr});
  m_sourcesAreIds = true;
  return true;
}

bool PakEntity::setEntities(const OdArray<OdDbEntity*>& entities) {
  // The old contents must go before m_sourcesAreIds changes, because dropHeld reads it to decide
  // whether an entity held itself has to be closed.
  releaseEntities();
  auto sources = std::make_unique<std::vector<Source>>();
  for (OdDbEntity* entity : entities)
    if (entity && hold(entity, false))
      sources->push_back({OdDbObjectId(), entity});
  if (sources->empty())
    return false;
  m_sources = std::move(sources);
  m_sourcesAreIds = false;
  return true;
}

void PakEntity::dropHeld() {
  for (unsigned i = 0; i < m_entities.size(); ++i) {
    if (!m_entities[i])
      continue;
    // A copy is owned and deleted. An entity opened through its id is closed, and one that came in
    // as a pointer is left alone.
    if (m_cloneFlags[i] == 1)
      delete m_entities[i];
    else if (m_sourcesAreIds)
      m_entities[i]->close();
  }
  m_entities.clear();
  m_cloneFlags.clear();
}

void PakEntity::releaseEntities() {
  dropHeld();
  m_sources.reset();
}

bool PakEntity::resetEntities() {
  if (!m_sources)
    return false;
  dropHeld();
  for (const Source& source : *m_sources) {
    if (m_sourcesAreIds)
      holdById(source.id, false);
    else if (source.entity)
      hold(source.entity, false);
  }
  // The fresh copies stand where their sources are, so entities held themselves must start again
  // from the identity to stay in step with them.
  m_accumulatedTransform = OdGeMatrix3d::kIdentity;
  return true;
}

OdResult PakEntity::transformBy(const OdGeMatrix3d& transform) {
  if (transform.isEqualTo(OdGeMatrix3d::kIdentity))
    return eOk;
  // The new transform goes on the left and so acts after the earlier ones: a move followed by a
  // turn is kept as turn * move.
  m_accumulatedTransform = transform * m_accumulatedTransform;
  for (unsigned i = 0; i < m_entities.size(); ++i)
    if (m_entities[i] && m_cloneFlags[i] == 1)
      m_entities[i]->transformBy(transform);
  return eOk;
}

bool PakEntity::subWorldDraw(OdGiWorldDraw* draw) const {
  for (unsigned i = 0; i < m_entities.size(); ++i) {
    if (draw->regenAbort())
      break;
    if (!m_entities[i])
      continue;
    if (m_cloneFlags[i] == 1) {
      draw->geometry().draw(m_entities[i]);
      continue;
    }
    // Copies were already moved by transformBy and are drawn as they are above; pushing the
    // transform for them too would move them twice.
    draw->geometry().pushModelTransform(m_accumulatedTransform);
    draw->geometry().draw(m_entities[i]);
    draw->geometry().popModelTransform();
  }
  return true;
}
