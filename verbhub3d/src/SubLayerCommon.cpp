/*
 * Finds and creates layers in the working database, finds linetypes, and reads or changes a
 * layer's lock. Each call opens what it needs and closes it again before returning, so callers
 * hold ids and not open objects. Failure shows as a null id or as 0.
 */
#include "verbhub3d/SubLayerCommon.h"

#include "oda/DbDatabase.h"

namespace {

OdDbDatabase* workingDatabase() {
  return oddbHostApplicationServices()->workingDatabase();
}

// The table getter comes in as a member pointer, so one body serves both layers and linetypes. The
// database is tested first because the getter is called through it.
OdDbObjectId lookUp(OdDbObjectId (OdDbDatabase::*table)() const, const wchar_t* name) {
  OdDbDatabase* database = workingDatabase();
  OdDbSymbolTable* symbols = nullptr;
  if (!database || oddbOpenObjectAs(symbols, (database->*table)(), OdDb::kForRead) != eOk)
    return OdDbObjectId();
  OdDbObjectId id = symbols->getAt(name);
  symbols->close();
  return id;
}

}  // namespace

OdDbObjectId CQvSubLayerCommon::createNewLayer(const wchar_t* name) {
  OdDbDatabase* database = workingDatabase();
  OdDbLayerTable* layers = nullptr;
  if (!database || oddbOpenObjectAs(layers, database->getLayerTableId(), OdDb::kForWrite) != eOk)
    return OdDbObjectId();
  auto* record = new OdDbLayerTableRecord;
  record->setName(name);
  record->setColorIndex(7);
  // Without a CONTINUOUS linetype the record simply keeps the one it was constructed with.
  OdDbObjectId continuous = getLinetypeIdByName(L"CONTINUOUS");
  if (!continuous.isNull())
    record->setLinetypeObjectId(continuous);
  record->setLineWeight(OdDb::kLnWtByLwDefault);
  // Once added, the record belongs to the table and may only be closed. A null id means it was not
  // taken over, so it is still ours to delete.
  OdDbObjectId id = layers->add(record);
  if (id.isNull())
    delete record;
  else
    record->close();
  layers->close();
  return id;
}

OdDbObjectId CQvSubLayerCommon::getLinetypeIdByName(const wchar_t* name) {
  return lookUp(&OdDbDatabase::getLinetypeTableId, name);
}

OdDbObjectId CQvSubLayerCommon::GetLayerObjectId(const wchar_t* name) {
  return lookUp(&OdDbDatabase::getLayerTableId, name);
}

int CQvSubLayerCommon::lockOrUnlockLayer(const OdDbObjectId& layer, bool lock) {
  OdDbLayerTableRecord* record = nullptr;
  if (layer.isNull() || oddbOpenObjectAs(record, layer, OdDb::kForWrite) != eOk)
    return 0;
  record->setIsLocked(lock);
  record->close();
  return 1;
}

// 0 means either unlocked or impossible to open; callers can't tell the two apart.
int CQvSubLayerCommon::isLayerLocked(const OdDbObjectId& layer) {
  OdDbLayerTableRecord* record = nullptr;
  if (oddbOpenObjectAs(record, layer, OdDb::kForRead) != eOk)
    return 0;
  int locked = record->isLocked() ? 1 : 0;
  record->close();
  return locked;
}

OdDbObjectId CQvSubLayerCommon::getEntityLayerId(const OdDbObjectId& entity) {
  OdDbEntity* opened = nullptr;
  if (oddbOpenObjectAs(opened, entity, OdDb::kForRead) != eOk)
    return OdDbObjectId();
  OdDbObjectId layer = opened->layerId();
  opened->close();
  return layer;
}
