/*
 * Implements symbol tables and their records as lists of object ids, with lookup by name,
 * iteration, filing and undo. A new record or entity is first given to the database, which yields
 * its id, and the id is then appended to the owner's list. That append files just the one id for
 * undo, and applyPartialUndo reads it back and removes it, so the writing and reading sides must
 * stay in step. Lookups go through stubObject, which may have to make the object, and pass over
 * erased ones. Owners must already be in a database before anything can be added to them.
 */
#include <algorithm>
#include <iterator>

#include "Builtin.h"
#include "DbStub.h"
#include "oda/DbAttributeDefinition.h"
#include "oda/DbDatabase.h"
#include "oda/OdBuffer.h"

namespace {
// Appending to a list of ids files only the id appended, so that undo
// records stay small however long the list grows.
void appendId(OdDbObject* owner, std::vector<OdDbObjectId>& ids, const OdDbObjectId& id) {
  // With no undo filer the id is just appended. What is written here is exactly what
  // takeBackAppendedId reads, so a change to one needs the same change in the other.
  if (OdDbDwgFiler* undo = owner->undoFiler())
    undo->wrSoftPointerId(id);
  ids.push_back(id);
}

void takeBackAppendedId(OdDbDwgFiler* undo, std::vector<OdDbObjectId>& ids) {
  OdDbObjectId appended = undo->rdSoftPointerId();
  // Searching from the end finds the latest matching entry, which for a fresh append is the last
  // one.
  auto it = std::find(ids.rbegin(), ids.rend(), appended);
  // erase needs a forward iterator, and base() of a reverse iterator points one past its element,
  // so it is advanced first. For {A, B, C} and a match on B, next moves to A, whose base() is the
  // place of B. An id no longer in the list is ignored.
  if (it != ids.rend())
    ids.erase(std::next(it).base());
}
}  // namespace

ODRX_BUILTIN_MEMBERS_NAMED(OdDbSymbolTableRecord, OdDbObject, nullptr, L"AcDbSymbolTableRecord", L"")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbSymbolTable, OdDbObject, nullptr, L"AcDbSymbolTable", L"")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbBlockTable, OdDbSymbolTable, odNewBuiltin<OdDbBlockTable>, L"AcDbBlockTable", L"TABLE")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbLayerTable, OdDbSymbolTable, odNewBuiltin<OdDbLayerTable>, L"AcDbLayerTable", L"TABLE")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbLinetypeTable, OdDbSymbolTable, odNewBuiltin<OdDbLinetypeTable>, L"AcDbLinetypeTable", L"TABLE")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbTextStyleTable, OdDbSymbolTable, odNewBuiltin<OdDbTextStyleTable>, L"AcDbTextStyleTable",
                           L"TABLE")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbDimStyleTable, OdDbSymbolTable, odNewBuiltin<OdDbDimStyleTable>, L"AcDbDimStyleTable",
                           L"TABLE")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbUCSTable, OdDbSymbolTable, odNewBuiltin<OdDbUCSTable>, L"AcDbUCSTable", L"TABLE")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbViewTable, OdDbSymbolTable, odNewBuiltin<OdDbViewTable>, L"AcDbViewTable", L"TABLE")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbViewportTable, OdDbSymbolTable, odNewBuiltin<OdDbViewportTable>, L"AcDbViewportTable",
                           L"TABLE")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbBlockTableRecord, OdDbSymbolTableRecord, odNewBuiltin<OdDbBlockTableRecord>,
                           L"AcDbBlockTableRecord", L"BLOCK_RECORD")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbLayerTableRecord, OdDbSymbolTableRecord, odNewBuiltin<OdDbLayerTableRecord>,
                           L"AcDbLayerTableRecord", L"LAYER")
ODRX_BUILTIN_MEMBERS_NAMED(OdDbLinetypeTableRecord, OdDbSymbolTableRecord, odNewBuiltin<OdDbLinetypeTableRecord>,
                           L"AcDbLinetypeTableRecord", L"LTYPE")

OdResult OdDbSymbolTableRecord::getName(wchar_t*& name) const {
  name = odutNewBuffer(m_name);
  return eOk;
}

void OdDbSymbolTableRecord::setName(const OdString& name) {
  // The tests for an empty or taken name are made in add, when the record enters a table, so code
  // that renames a record later must make them itself.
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
  // A linear search that ignores case, so "Walls" finds "WALLS". It may make each record up to the
  // match through stubObject, and an exception from a resolver passes through. Erased records
  // don't match; a null id means not found.
  for (const auto& id : m_records) {
    auto* record = static_cast<OdDbSymbolTableRecord*>(stubObject(id));
    if (record && !record->isErased() && record->getName().iCompare(name) == 0)
      return id;
  }
  return OdDbObjectId();
}

OdDbObjectId OdDbSymbolTable::add(OdDbSymbolTableRecord* record) {
  // A null id is the sole sign of refusal: no record, one already in a database, an empty or taken
  // name, or a table outside a database.
  if (!record || record->isDBRO() || record->getName().isEmpty() || has(record->getName()) || !database())
    return OdDbObjectId();
  assertWriteEnabled(false);
  // The table's own id is passed along as the owner, and the id that comes back is what the table
  // keeps.
  OdDbObjectId id = database()->addOdDbObject(record, objectId());
  appendId(this, m_records, id);
  return id;
}

OdResult OdDbSymbolTable::newIterator(OdDbSymbolTableIterator*& iterator, bool atBeginning,
                                      bool skipDeleted) const {
  // The iterator is allocated here and not kept, so the caller has to delete it. start places it
  // before it is handed out.
  iterator = new OdDbSymbolTableIterator(m_records);
  iterator->start(atBeginning, skipDeleted);
  return eOk;
}

OdResult OdDbSymbolTableIterator::getRecord(OdDbSymbolTableRecord*& record, OdDb::OpenMode mode,
                                            bool openErasedRecord) const {
  // The result depends on the type asked for as well as on the id: the open goes through the typed
  // helper, and the caller must close what it gets.
  return oddbOpenObjectAs(record, objectId(), mode, openErasedRecord);
}

OdResult OdDbBlockTableRecordIterator::getEntity(OdDbEntity*& entity, OdDb::OpenMode mode,
                                                 bool openErasedEntity) const {
  return oddbOpenObjectAs(entity, objectId(), mode, openErasedEntity);
}

OdResult OdDbSymbolTable::applyPartialUndo(OdDbDwgFiler* undoFiler, OdRxClass* objectClass) {
  // Data filed under a table class is an appended id from add; everything else belongs to the
  // base. Reading it in the wrong branch would leave the undo filer out of step.
  if (!objectClass->isDerivedFrom(OdDbSymbolTable::desc()))
    return OdDbObject::applyPartialUndo(undoFiler, objectClass);
  takeBackAppendedId(undoFiler, m_records);
  return eOk;
}

void OdDbSymbolTable::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbObject::dwgOutFields(filer);
  // Just the ids are filed, in list order, and not the records themselves.
  odWriteField(filer, m_records);
}

OdResult OdDbSymbolTable::dwgInFields(OdDbDwgFiler* filer) {
  OdDbObject::dwgInFields(filer);
  odReadField(filer, m_records);
  return eOk;
}

OdDbObjectId OdDbBlockTableRecord::appendOdDbEntity(OdDbEntity* entity) {
  // Unlike add, there is no name to test: an entity is refused when null, already in a database,
  // or when this block is outside one.
  if (!entity || entity->isDBRO() || !database())
    return OdDbObjectId();
  assertWriteEnabled(false);
  OdDbObjectId id = database()->addOdDbObject(entity, objectId());
  // Defaults are filled in only for an entity without a layer, so one that was set up beforehand
  // keeps its own properties.
  if (entity->layerId().isNull())
    entity->setDatabaseDefaults(database());
  appendId(this, m_entities, id);
  return id;
}

OdResult OdDbBlockTableRecord::newIterator(OdDbBlockTableRecordIterator*& iterator, bool atBeginning,
                                           bool skipDeleted) const {
  iterator = new OdDbBlockTableRecordIterator(m_entities);
  iterator->start(atBeginning, skipDeleted);
  return eOk;
}

bool OdDbBlockTableRecord::isLayout() const {
  const OdString& name = getName();
  // Model space must match in full, paper space by its first 12 characters, both ignoring case. So
  // "*Paper_Space0" is a layout and "*Model_Space1" is not.
  return name.iCompare(L"*Model_Space") == 0 || wcsncasecmp(name.c_str(), L"*Paper_Space", 12) == 0;
}

bool OdDbBlockTableRecord::isAnonymous() const {
  // "*U3" is anonymous; a lone "*" is too short, and layout names are ruled out although they
  // start with the same character.
  return getName().getLength() > 1 && getName().getAt(0) == L'*' && !isLayout();
}

OdDb::XrefStatus OdDbBlockTableRecord::xrefStatus() const {
  // A block that is no external reference is reported as such whatever m_isUnloaded holds.
  if (!isFromExternalReference())
    return OdDb::kXrfNotAnXref;
  return m_isUnloaded ? OdDb::kXrfUnloaded : OdDb::kXrfUnresolved;
}

bool OdDbBlockTableRecord::hasAttributeDefinitions() const {
  // Computed anew at each call, so there is no flag to keep up to date when entities are appended
  // or erased. The scan stops at the first live definition.
  for (const OdDbObjectId& id : m_entities) {
    OdDbObject* object = stubObject(id);
    if (object && !object->isErased() && object->isKindOf(OdDbAttributeDefinition::desc()))
      return true;
  }
  return false;
}

OdResult OdDbBlockTableRecord::pathName(wchar_t*& path) const {
  path = odutNewBuffer(m_xrefPath);
  return eOk;
}

OdResult OdDbBlockTableRecord::comments(wchar_t*& text) const {
  text = odutNewBuffer(m_commentsText);
  return eOk;
}

OdResult OdDbBlockTableRecord::applyPartialUndo(OdDbDwgFiler* undoFiler, OdRxClass* objectClass) {
  // The class must be this one exactly, since appendOdDbEntity files the id for this level; data
  // of the base classes goes up the chain.
  if (objectClass != OdDbBlockTableRecord::desc())
    return OdDbSymbolTableRecord::applyPartialUndo(undoFiler, objectClass);
  takeBackAppendedId(undoFiler, m_entities);
  return eOk;
}

void OdDbBlockTableRecord::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbSymbolTableRecord::dwgOutFields(filer);
  // Entities, then the listed fields, then the flag. The flag has to stay last, because
  // dwgInFields recognizes older records by their ending before it.
  odWriteField(filer, m_entities);
  ODDB_BLOCK_RECORD_FIELDS(ODDB_WRITE_FIELD)
  // Four bytes, so that a record cut short is refused rather than taken
  // for one filed before the flag was kept.
  filer->wrInt32(m_annotative ? 1 : 0);
}

void OdDbBlockTableRecord::setAnnotative(bool annotative) {
  assertWriteEnabled();
  m_annotative = annotative;
}

OdResult OdDbBlockTableRecord::dwgInFields(OdDbDwgFiler* filer) {
  OdDbSymbolTableRecord::dwgInFields(filer);
  odReadField(filer, m_entities);
  ODDB_BLOCK_RECORD_FIELDS(ODDB_READ_FIELD)
  // Records filed before the flag was kept end here.
  auto* memory = dynamic_cast<OdDbMemoryFiler*>(filer);
  // The end test comes first so that nothing is read past an older record, which then counts as
  // not annotative. Only a memory filer can report its end this way; with other filers the flag is
  // read unconditionally. Any nonzero value means true.
  m_annotative = !(memory && memory->atEnd()) && filer->rdInt32() != 0;
  return eOk;
}

void OdDbLayerTableRecord::setColorIndex(int16_t index) {
  assertWriteEnabled();
  m_color.setColorIndex(index);
}

ODDB_DEFINE_FILING(OdDbLayerTableRecord, OdDbSymbolTableRecord, ODDB_LAYER_FIELDS)

OdResult OdDbLinetypeTableRecord::comments(wchar_t*& text) const {
  // Overwrites the caller's pointer without reading it, as the other text getters do.
  text = odutNewBuffer(m_commentText);
  return eOk;
}

ODDB_DEFINE_FILING(OdDbLinetypeTableRecord, OdDbSymbolTableRecord, ODDB_LINETYPE_FIELDS)
