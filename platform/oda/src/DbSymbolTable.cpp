#include <algorithm>
#include <iterator>

#include "Builtin.h"
#include "DbStub.h"
#include "oda/DbDatabase.h"

namespace {
template <class T>
OdRxObjectPtr construct() {
  return OdRxObjectPtr(new T);
}

void writeIds(OdDbDwgFiler* filer, const std::vector<OdDbObjectId>& ids) {
  filer->wrInt32(static_cast<int32_t>(ids.size()));
  for (const auto& id : ids)
    filer->wrSoftPointerId(id);
}

void readIds(OdDbDwgFiler* filer, std::vector<OdDbObjectId>& ids) {
  ids.clear();
  int32_t count = filer->rdInt32();
  for (int32_t i = 0; i < count; ++i)
    ids.push_back(filer->rdSoftPointerId());
}

// Appending to a list of ids files only the id appended, so that undo
// records stay small however long the list grows.
void appendId(OdDbObject* owner, std::vector<OdDbObjectId>& ids, const OdDbObjectId& id) {
  if (OdDbDwgFiler* undo = owner->undoFiler())
    undo->wrSoftPointerId(id);
  ids.push_back(id);
}

void takeBackAppendedId(OdDbDwgFiler* undo, std::vector<OdDbObjectId>& ids) {
  OdDbObjectId appended = undo->rdSoftPointerId();
  auto it = std::find(ids.rbegin(), ids.rend(), appended);
  if (it != ids.rend())
    ids.erase(std::next(it).base());
}
}  // namespace

ODRX_BUILTIN_MEMBERS_NAMED(OdDbSymbolTableRecord, OdDbObject, nullptr, L"AcDbSymbolTableRecord", L"")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbSymbolTable, OdDbObject, nullptr, L"AcDbSymbolTable", L"")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbBlockTable, OdDbSymbolTable, construct<OdDbBlockTable>, L"AcDbBlockTable", L"TABLE")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbLayerTable, OdDbSymbolTable, construct<OdDbLayerTable>, L"AcDbLayerTable", L"TABLE")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbLinetypeTable, OdDbSymbolTable, construct<OdDbLinetypeTable>, L"AcDbLinetypeTable", L"TABLE")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbBlockTableRecord, OdDbSymbolTableRecord, construct<OdDbBlockTableRecord>,
                           L"AcDbBlockTableRecord", L"BLOCK_RECORD")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbLayerTableRecord, OdDbSymbolTableRecord, construct<OdDbLayerTableRecord>,
                           L"AcDbLayerTableRecord", L"LAYER")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbLinetypeTableRecord, OdDbSymbolTableRecord, construct<OdDbLinetypeTableRecord>,
                           L"AcDbLinetypeTableRecord", L"LTYPE")

void OdDbSymbolTableRecord::setName(const OdString& name) {
  assertWriteEnabled();
  m_name = name;
}

void OdDbSymbolTableRecord::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbObject::dwgOutFields(filer);
  filer->wrString(m_name);
}

OdResult OdDbSymbolTableRecord::dwgInFields(OdDbDwgFiler* filer) {
  OdDbObject::dwgInFields(filer);
  m_name = filer->rdString();
  return eOk;
}

OdDbObjectId OdDbSymbolTable::getAt(const OdString& name) const {
  for (const auto& id : m_records) {
    auto* record = static_cast<OdDbSymbolTableRecord*>(stubObject(id));
    if (record && !record->isErased() && record->getName().iCompare(name) == 0)
      return id;
  }
  return OdDbObjectId();
}

OdDbObjectId OdDbSymbolTable::add(OdDbSymbolTableRecord* record) {
  if (!record || record->isDBRO() || record->getName().isEmpty() || has(record->getName()) || !database())
    return OdDbObjectId();
  assertWriteEnabled(false);
  OdDbObjectId id = database()->addOdDbObject(record, objectId());
  appendId(this, m_records, id);
  return id;
}

OdResult OdDbSymbolTable::applyPartialUndo(OdDbDwgFiler* undoFiler, OdRxClass* objectClass) {
  if (!objectClass->isDerivedFrom(OdDbSymbolTable::desc()))
    return OdDbObject::applyPartialUndo(undoFiler, objectClass);
  takeBackAppendedId(undoFiler, m_records);
  return eOk;
}

void OdDbSymbolTable::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbObject::dwgOutFields(filer);
  writeIds(filer, m_records);
}

OdResult OdDbSymbolTable::dwgInFields(OdDbDwgFiler* filer) {
  OdDbObject::dwgInFields(filer);
  readIds(filer, m_records);
  return eOk;
}

OdDbObjectId OdDbBlockTableRecord::appendOdDbEntity(OdDbEntity* entity) {
  if (!entity || entity->isDBRO() || !database())
    return OdDbObjectId();
  assertWriteEnabled(false);
  OdDbObjectId id = database()->addOdDbObject(entity, objectId());
  if (entity->layerId().isNull())
    entity->setDatabaseDefaults(database());
  appendId(this, m_entities, id);
  return id;
}

OdResult OdDbBlockTableRecord::applyPartialUndo(OdDbDwgFiler* undoFiler, OdRxClass* objectClass) {
  if (objectClass != OdDbBlockTableRecord::desc())
    return OdDbSymbolTableRecord::applyPartialUndo(undoFiler, objectClass);
  takeBackAppendedId(undoFiler, m_entities);
  return eOk;
}

void OdDbBlockTableRecord::setPathName(const OdString& path) {
  assertWriteEnabled();
  m_pathName = path;
}

void OdDbBlockTableRecord::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbSymbolTableRecord::dwgOutFields(filer);
  writeIds(filer, m_entities);
  filer->wrString(m_pathName);
}

OdResult OdDbBlockTableRecord::dwgInFields(OdDbDwgFiler* filer) {
  OdDbSymbolTableRecord::dwgInFields(filer);
  readIds(filer, m_entities);
  m_pathName = filer->rdString();
  return eOk;
}

void OdDbLayerTableRecord::setColorIndex(int16_t index) {
  assertWriteEnabled();
  m_colorIndex = index;
}

void OdDbLayerTableRecord::setLinetypeObjectId(const OdDbObjectId& linetype) {
  assertWriteEnabled();
  m_linetype = linetype;
}

void OdDbLayerTableRecord::setLineWeight(int32_t weight) {
  assertWriteEnabled();
  m_lineWeight = weight;
}

void OdDbLayerTableRecord::setIsLocked(bool locked) {
  assertWriteEnabled();
  m_locked = locked;
}

void OdDbLayerTableRecord::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbSymbolTableRecord::dwgOutFields(filer);
  filer->wrInt16(m_colorIndex);
  filer->wrSoftPointerId(m_linetype);
  filer->wrInt32(m_lineWeight);
  filer->wrBool(m_locked);
}

OdResult OdDbLayerTableRecord::dwgInFields(OdDbDwgFiler* filer) {
  OdDbSymbolTableRecord::dwgInFields(filer);
  m_colorIndex = filer->rdInt16();
  m_linetype = filer->rdSoftPointerId();
  m_lineWeight = filer->rdInt32();
  m_locked = filer->rdBool();
  return eOk;
}
