/*
 * Posts entities to a drawing, checks for locked layers and carries geometry between database and
 * Ge curves. postToDb finds the target block through ownerBlock and passes the entity to dispose
 * when it fails before the append, so a caller who set close has no pointer left to free. The
 * tables, blocks and layers opened here are closed again before the function returns, while an
 * entity posted without close stays open for the caller.
 */
#include "host/DocManager.h"
#include "oda/DbDatabase.h"
#include "oda/DbSpline.h"
#include "oda/GeNurbCurve3d.h"
#include "sharedkit/tvutads.h"

namespace tvutads {

namespace {

// Without close, an entity that could not be posted stays the caller's, and so does the duty to
// delete it.
void dispose(OdDbEntity*& entity, bool close) {
  if (close) {
    delete entity;
    entity = nullptr;
  }
}

// A block table that cannot be opened gives a null id, which postToDb takes as a failure.
OdDbObjectId ownerBlock(OdDbDatabase* database, const wchar_t* blockName) {
  if (!blockName || !*blockName)
    return database->currentSpaceId();
  OdDbBlockTable* blocks = nullptr;
  if (oddbOpenObjectAs(blocks, database->getBlockTableId(), OdDb::kForRead) != eOk)
    return OdDbObjectId();
  OdDbObjectId owner = blocks->getAt(blockName);
  blocks->close();
  return owner;
}

}  // namespace

OdDbObjectId postToDb(OdDbEntity*& entity, const wchar_t* blockName, OdDbDatabase* database, bool close) {
  if (!entity)
    return OdDbObjectId();
  if (entity->isDBRO()) {
    OdDbObjectId id = entity->objectId();
    if (close) {
      entity->close();
      entity = nullptr;
    }
    return id;
  }
  // A current document is required even when the caller passed a database: without one the post
  // fails.
  QvApDocument* document = qvDocManagerPtr()->curDocument();
  if (!document) {
    dispose(entity, close);
    return OdDbObjectId();
  }
  if (!database)
    database = document->database();
  OdDbObjectId owner = ownerBlock(database, blockName);
  if (owner.isNull()) {
    dispose(entity, close);
    return OdDbObjectId();
  }
  OdDbBlockTableRecord* block = nullptr;
  if (oddbOpenObjectAs(block, owner, OdDb::kForWrite) != eOk) {
    dispose(entity, close);
    return OdDbObjectId();
  }
  OdDbObjectId id = block->appendOdDbEntity(entity);
  block->close();
  if (close) {
    // A null id means that the append failed and no database owns the entity, so it has to be
    // deleted. An appended entity belongs to the database and may only be closed.
    if (id.isNull())
      delete entity;
    else
      entity->close();
    entity = nullptr;
  }
  return id;
}

// An entity or a layer that cannot be opened counts as not locked.
bool isObjLocked(const OdDbObjectId& id, int) {
  OdDbEntity* entity = nullptr;
  if (oddbOpenObjectAs(entity, id, OdDb::kForRead) != eOk)
    return false;
  OdDbObjectId layerId = entity->layerId();
  entity->close();
  OdDbLayerTableRecord* layer = nullptr;
  if (oddbOpenObjectAs(layer, layerId, OdDb::kForRead) != eOk)
    return false;
  bool locked = layer->isLocked();
  layer->close();
  return locked;
}

int SetGeSplineCtlPnt2DbSpline(OdDbSpline* spline, const OdGeNurbCurve3d& curve) {
  int degree = 0;
  bool rational = false, periodic = false;
  OdGeKnotVector knots;
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
  if (!spline || !curve.getDefinitionData(degree, rational, periodic, knots, points, weights))
    return RTERROR;
  // Whether the spline is closed comes from the curve itself and not from the periodic flag, so a
  // curve whose ends meet gives a closed spline even when it is not periodic.
  const bool closed = curve.isClosed();
  return spline->setNurbsData(degree, rational, closed, periodic, points, knots, weights, 0) == eOk ? RTNORM : RTERROR;
}

bool qvDbCurve2qvGeCurveForTTR(const OdDbEntity* entity, OdGeCurve3d*& curve) {
  // Cleared first, so that an entity that is no curve leaves a null pointer behind.
  curve = nullptr;
  auto* dbCurve = odrxCast<OdDbCurve>(entity);
  return dbCurve && dbCurve->getOdGeCurve(curve) == eOk;
}

void releaseAcdbVoidPtrArray(OdArray<OdDbEntity*>& entities) {
  for (OdDbEntity* entity : entities)
    delete entity;
  entities.clear();
}

bool isRefEditting() {
  return false;
}

bool isObjInWorkset(const OdDbObjectId&, int) {
  return true;
}

}  // namespace tvutads
