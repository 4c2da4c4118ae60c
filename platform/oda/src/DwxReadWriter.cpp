/*
 * Moves a drawing through a filer piece by piece: classes, header, objects and summary. An
 * instance serves either whole records, between beginWrite and endWrite or beginRead and endRead,
 * or single edits, between beginEdit and endEdit; the flag given at creation decides which, and
 * m_open keeps two sessions from overlapping. The sessions share the modified flags on the
 * database's stubs, which tell what has changed and are settled when a session ends. Reading
 * methods expect the fields in the order the matching writing methods put them.
 */
#include "oda/DwxReadWriter.h"

#include "DbStub.h"
#include "oda/RxClass.h"

#include <algorithm>

namespace {

// The class of a record: the object's run-time class must be one this
// process knows; its constructor makes an empty object.
OdDbObject* makeObject(const OdString& className) {
  // An unknown class leaves made empty, and a class that is no database object fails the cast;
  // both end in nullptr.
  OdRxClass* rxClass = odrxGetClass(className);
  OdRxObjectPtr made = rxClass ? rxClass->create() : OdRxObjectPtr();
  auto* object = odrxCast<OdDbObject>(made.get());
  if (!object)
    return nullptr;
  made.detach();  // database objects are owned, not counted
  return object;
}

}  // namespace

QvDwxReadWriter* QvDwxReadWriter::create(OdDbDatabase* database, bool forRecords) {
  return database ? new QvDwxReadWriter(database, forRecords) : nullptr;
}

void QvDwxReadWriter::destroy(QvDwxReadWriter* readWriter) {
  delete readWriter;
}

bool QvDwxReadWriter::beginWrite() {
  // Fails for an instance made for edits and while another session is open. The caller must then
  // not call endWrite, which would clear the flags regardless.
  if (!m_forRecords || m_open)
    return false;
  m_open = true;
  return true;
}

void QvDwxReadWriter::endWrite() {
  for (auto& entry : m_database->m_stubs)
    entry.second->modified = false;
  m_open = false;
}

// Changes the user made before a read (an update of an open drawing) still
// count as changed after it, unless a record was read over them.
bool QvDwxReadWriter::beginRead() {
  // Reading needs the same mode and the same free session as writing, so it borrows that check and
  // sets m_open through it.
  if (!beginWrite())
    return false;
  m_unsaved.clear();
  for (auto& entry : m_database->m_stubs)
    if (entry.second->modified)
      m_unsaved.insert(entry.second.get());
  return true;
}

void QvDwxReadWriter::endRead() {
  // The objects are fetched before the flags are set, so that any flag raised by the fetching is
  // overridden by the loop below.
  for (auto& entry : m_database->m_stubs)
    stubObject(OdDbObjectId(entry.second.get()));
  for (auto& entry : m_database->m_stubs)
    entry.second->modified = m_unsaved.count(entry.second.get()) != 0;
  m_unsaved.clear();
  m_open = false;
}

bool QvDwxReadWriter::beginEdit() {
  if (m_forRecords || m_open)
    return false;
  m_open = true;
  return true;
}

void QvDwxReadWriter::endEdit(const OdDbObjectIdArray& ids) {
  // Unlike endWrite, this clears the flags of the listed objects alone; other changes stay
  // pending. Null ids and ids of another database are skipped.
  for (const OdDbObjectId& id : ids)
    if (id.stub() && id.database() == m_database)
      id.stub()->modified = false;
  m_open = false;
}

int QvDwxReadWriter::classCount() const {
  return static_cast<int>(m_database->m_classes.size());
}

bool QvDwxReadWriter::writeClass(int index, OdDbDwgFiler* filer) {
  if (index < 0 || index >= classCount())
    return false;
  const OdString& name = m_database->m_classes[static_cast<size_t>(index)];
  OdRxClass* rxClass = odrxGetClass(name);
  filer->wrString(name);
  // A class this process does not know is still listed, with an empty DXF name, so the two strings
  // per class stay in step with readClass.
  filer->wrString(rxClass ? rxClass->dxfName() : OdString());
  return true;
}

void QvDwxReadWriter::readClass(OdDbDwgFiler* filer) {
  OdString name = filer->rdString();
  // The string must still be taken from the filer, or the next read would start at it.
  filer->rdString();  // the DXF name follows from the class itself
  auto& classes = m_database->m_classes;
  // A name already listed is not added again, so reading into an open drawing makes no duplicates.
  if (std::find(classes.begin(), classes.end(), name) == classes.end())
    classes.push_back(name);
}

bool QvDwxReadWriter::writeHeader(OdDbDwgFiler* filer) {
  OdDbDatabase& db = *m_database;
  filer->wrInt64(static_cast<int64_t>(db.m_nextHandle));
  // The ids carry no labels, so the order of headerIds is part of the format and must be the same
  // for writing and reading.
  for (OdDbObjectId* id : db.headerIds())
    filer->wrSoftPointerId(*id);
  filer->wrBool(db.m_emr);
  return true;
}

void QvDwxReadWriter::readHeader(OdDbDwgFiler* filer) {
  OdDbDatabase& db = *m_database;
  auto seed = static_cast<OdDbHandle>(filer->rdInt64());
  for (OdDbObjectId* id : db.headerIds())
    *id = filer->rdSoftPointerId();
  db.m_emr = filer->rdBool();
  // The next handle never goes down: with 500 in the database and 300 in the file it stays 500, so
  // handles already given out are not used again.
  db.m_nextHandle = std::max(db.m_nextHandle, seed);
}

OdDbObjectId QvDwxReadWriter::objectIdForHandle(uint64_t handle) {
  return m_database->getOdDbObjectId(handle, true);
}

void QvDwxReadWriter::allObjectIds(OdDbObjectIdArray& ids) {
  for (auto& entry : m_database->m_stubs) {
    // A stub may exist without its object; such ids are left out, and nothing is loaded for them
    // here.
    OdDbObject* object = entry.second->object.get();
    if (object && !object->isErased())
      ids.append(OdDbObjectId(entry.second.get()));
  }
}

void QvDwxReadWriter::changedObjectIds(OdDbObjectIdArray& ids) {
  for (auto& entry : m_database->m_stubs) {
    OdDbObject* object = entry.second->object.get();
    if (object && entry.second->modified && !object->isErased())
      ids.append(OdDbObjectId(entry.second.get()));
  }
}

bool QvDwxReadWriter::isModified(const OdDbObjectId& id) {
  return id.stub() && id.stub()->modified;
}

bool QvDwxReadWriter::isErased(const OdDbObjectId& id) {
  return id.isErased();
}

bool QvDwxReadWriter::writeObject(const OdDbObjectId& id, OdDbDwgFiler* filer) {
  OdDbObject* object = stubObject(id);
  if (!object || object->isErased())
    return false;
  // The class name goes ahead of the fields because loadObject needs it to make the object, and
  // readObjectInPlace to check it.
  filer->wrString(object->isA()->name());
  object->dwgOutFields(filer);
  return true;
}

void QvDwxReadWriter::attachLoadResolver(const OdDbObjectId& id, OdRxObject* resolver) {
  if (id.stub() && !id.stub()->object)
    id.stub()->resolver = OdRxObjectPtr(resolver);
}

bool QvDwxReadWriter::loadObject(const OdDbObjectId& id, OdDbObject*& object, OdDbDwgFiler* filer) {
  object = nullptr;
  OdDbStub* stub = id.stub();
  // Fills empty stubs of this database; an object that already exists is read over with
  // readObjectInPlace.
  if (!stub || stub->object || stub->database != m_database)
    return false;
  // Held by a unique_ptr until its fields are read, so a throw from the filer frees the half-read
  // object and leaves the stub empty.
  std::unique_ptr<OdDbObject> made(makeObject(filer->rdString()));
  if (!made)
    return false;
  made->m_id = id;
  made->dwgInFields(filer);
  m_database->noteClass(made.get());
  stub->object = std::move(made);
  object = stub->object.get();
  return true;
}

void QvDwxReadWriter::readObjectInPlace(const OdDbObjectId& id, OdDbObject* object, OdDbDwgFiler* filer) {
  // An object cannot change its class in place, so a different name stops the read before any
  // field is touched.
  if (filer->rdString() != object->isA()->name())
    throw OdError(eNotThatKindOfClass);
  // The record replaces the user's change, so endRead must not mark this object as changed again.
  m_unsaved.erase(id.stub());
  object->dwgInFields(filer);
}

void QvDwxReadWriter::appendedObjects(const OdDbObjectIdArray& ids) {
  for (const OdDbObjectId& id : ids)
    stubObject(id);
}

bool QvDwxReadWriter::writeSummary(OdDbDwgFiler* filer) {
  const OdDbSummaryInfo& info = m_database->m_summaryInfo;
  for (const OdString* text : {&info.title, &info.subject, &info.author, &info.keywords, &info.comments,
                               &info.lastSavedBy})
    filer->wrString(*text);
  return true;
}

void QvDwxReadWriter::readSummary(OdDbDwgFiler* filer) {
  OdDbSummaryInfo& info = m_database->m_summaryInfo;
  for (OdString* text : {&info.title, &info.subject, &info.author, &info.keywords, &info.comments,
                         &info.lastSavedBy})
    *text = filer->rdString();
}

bool QvDwxReadWriter::writeDS(OdDbDwgFiler*) {
  return false;
}

void QvDwxReadWriter::readDS(OdDbDwgFiler*) {}

void QvDwxReadWriter::readVbaProject(OdDbDwgFiler* filer, uint32_t size) {
  std::vector<uint8_t> project(size);
  // The bytes are read and dropped, which moves the filer past them to whatever follows.
  filer->rdBytes(project.data(), size);
}
