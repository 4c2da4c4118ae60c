// Bringing the held database up to a newer revision of its DWX file: only
// the records whose keys changed are read.
#include <map>
#include <vector>

#include "Dwx.h"
#include "DwxFiler.h"
#include "DwxScope.h"
#include "DwxTable.h"
#include "ObjLoadResolver.h"
#include "oda/OdError.h"
#include "zor/compare.h"

namespace {

// Room reserved up front for appended ids, not a limit on them.
const size_t kAppendedRoom = 256;

// A database-wide record is read again only when its key moved.
bool keyMoved(const gDwxKey* previous, const gDwxKey* fresh) {
  // A null fresh key counts as not moved, so a record the newer revision lacks is not looked for.
  // A missing previous key counts as moved and is never passed to the comparison.
  return !isNullKey(fresh) && !(previous && gDrawingKeyEqual(previous, fresh));
}

void openAndErase(const OdDbObjectId& id, DwxObjectIdSet& erased) {
  OdDbObject* object = nullptr;
  // An object that cannot be opened is neither erased nor reported in the set.
  if (oddbOpenObject(object, id, OdDb::kForWrite) != eOk)
    return;
  erased.insert(id);
  object->erase();
  object->close();
}

}  // namespace

void CDwx::readInPlace(QvDwxReadWriter* readWriter, gTable* table, const gDwxKey* key, const OdDbObjectId& id) {
  QvDwxFiler filer(m_database);
  // The version prefix alone takes two bytes, so a shorter record is treated like a missing one.
  if (!readPart(filer, table, key) || filer.length() < 2)
    throw OdError(eMissingObjectRecord);
  if (!filer.readPrefix())
    return;  // written by a newer program: left as it is
  OdDbObject* object = nullptr;
  if (oddbOpenObject(object, id, OdDb::kForWrite) != eOk)
    return;
  try {
    readWriter->readObjectInPlace(id, object, &filer);
  } catch (...) {
    // The object is open for writing here and has to be closed before the exception travels on.
    object->close();
    throw;
  }
  object->close();
}

// Compares the keys in fresh with those in m_drawing, which must therefore still be the older
// container. Classes come first, then objects, then the database-wide records.
void CDwx::applyRevision(QvDwxReadWriter* readWriter, gTable* table, gDrawing* fresh, bool collectAppended,
                         DwxObjectIdSet& added, DwxObjectIdSet& erased, DwxObjectIdSet& changed) {
  QvDwxFiler filer(m_database);
  // Classes are matched by position and only those past the held count are read: with 12 held and
  // 14 in fresh, indexes 12 and 13.
  for (uint64_t i = gDrawingClassCount(m_drawing); i < gDrawingClassCount(fresh); ++i)
    if (readPart(filer, table, gDrawingClassGetAt(fresh, i)))
      readWriter->readClass(&filer);

  // Maps each held object to its tag. With 1A:3, 1B:3 and 1C:5 held, and 1A:3, 1B:7 and 1D:7 in
  // fresh, 1D is attached as new, 1B is read again, 1A is skipped, and 1C stays in the map and is
  // erased.
  std::map<int64_t, uint64_t> previousTags;
  for (uint64_t i = 0; i < gDrawingObjectCount(m_drawing); ++i) {
    const gDwxKey* key = gDrawingObjectGetAt(m_drawing, i);
    previousTags[gDrawingKeyObject(key)] = gDrawingKeyTag(key);
  }
  std::unique_ptr<OdDbObjectIdArray> appended;
  if (collectAppended) {
    appended.reset(new OdDbObjectIdArray);
    appended->reserve(kAppendedRoom);
  }
  std::vector<OdDbObjectId> attached;
  try {
    std::vector<uint64_t> rewritten;
    for (uint64_t i = 0; i < gDrawingObjectCount(fresh); ++i) {
      const gDwxKey* key = gDrawingObjectGetAt(fresh, i);
      auto known = previousTags.find(gDrawingKeyObject(key));
      if (known == previousTags.end()) {
        OdDbObjectId id = attachObjectLoader(readWriter, table, *key);
        attached.push_back(id);
        added.insert(id);
        if (appended)
          appended->append(id);
        continue;
      }
      if (known->second != gDrawingKeyTag(key))
        rewritten.push_back(i);
      previousTags.erase(known);
    }
    // Rewritten objects wait until the loop above has attached a loader to each new one, so a
    // record that refers to a new object is read with that loader in place.
    for (uint64_t i : rewritten) {
      const gDwxKey* key = gDrawingObjectGetAt(fresh, i);
      OdDbObjectId id = m_database->getOdDbObjectId(static_cast<OdDbHandle>(gDrawingKeyObject(key)));
      if (!id.isNull())
        changed.insert(id);
      readInPlace(readWriter, table, key, id);
    }
    // What is left in the map, the newer revision no longer has.
    for (const auto& gone : previousTags) {
      OdDbObjectId id = m_database->getOdDbObjectId(static_cast<OdDbHandle>(gone.first));
      if (!id.isNull())
        openAndErase(id, erased);
    }

    if (keyMoved(gDrawingHeader(m_drawing), gDrawingHeader(fresh)) &&
        readPart(filer, table, gDrawingHeader(fresh)))
      readWriter->readHeader(&filer);
    if (keyMoved(gDrawingSummary(m_drawing), gDrawingSummary(fresh)) &&
        readPart(filer, table, gDrawingSummary(fresh)))
      readWriter->readSummary(&filer);
    if (keyMoved(gDrawingDS(m_drawing), gDrawingDS(fresh)) && readPart(filer, table, gDrawingDS(fresh)))
      readWriter->readDS(&filer);
    if (gDrawingHasVba(fresh) && keyMoved(gDrawingVbaProject(m_drawing), gDrawingVbaProject(fresh)) &&
        readPart(filer, table, gDrawingVbaProject(fresh)))
      readWriter->readVbaProject(&filer, static_cast<uint32_t>(filer.length()));
    readWriter->endRead();
    if (appended)
      readWriter->appendedObjects(*appended);
  } catch (...) {
    // The resolvers that have not run would read from a table that is
    // released on the way out.
    for (const OdDbObjectId& id : attached)
      readWriter->attachLoadResolver(id, nullptr);
    throw;
  }
}

int CDwx::update(bool collectAppended, DwxObjectIdSet& added, DwxObjectIdSet& erased, DwxObjectIdSet& changed) {
  if (!m_drawing || !m_database)
    return kDwxDataError;
  DrawingPtr fresh(gDrawingRead(m_path.c_str()));
  if (!fresh)
    return kDwxReadError;
  const gOid* tableId = gDrawingTableId(m_drawing);
  // Tags are compared on the assumption that both revisions use the same table; another table id
  // ends the update before anything in the database is touched.
  if (!gOidIsEqual(gDrawingTableId(fresh.get()), tableId))
    return kDwxFileReplaced;
  DwxTable table;
  // open discovers the repository again and releases the one used for the prefetch, so a pointer
  // from repository() must not be kept across it.
  if (!table.discover(m_path.c_str(), true) || !gDrawingPrefetch(table.repository(), fresh.get()) ||
      !table.open(m_path.c_str(), tableId))
    return kDwxDataError;

  // Locals end in reverse order: when an exception leaves, undo recording comes back on first,
  // then the read-writer goes, then the previous working database returns, and the table is
  // released after them.
  WorkingDatabase working(m_database);
  ReadWriterPtr readWriter(QvDwxReadWriter::create(m_database, true));
  if (!readWriter || !readWriter->beginRead())
    return kDwxDataError;
  UndoRecordingOff undoOff(m_database);
  try {
    applyRevision(readWriter.get(), table.table(), fresh.get(), collectAppended, added, erased, changed);
  } catch (...) {
    // release() passes ownership on; otherwise fresh would free the container that is now held.
    holdContainer(fresh.release());
    throw;
  }
  readWriter.reset();
  holdContainer(fresh.release());

  uint32_t major = 0, minor = 0;
  // m_drawing is already the newer container here, so the references come from the new revision. A
  // failure at this point still leaves the objects updated.
  gStream* stream = gDrawingReference(m_drawing, &major, &minor);
  return stream && m_references.readAnew(stream, major, minor) ? kDwxDone : kDwxDataError;
}

// Keys taken from the old container are not to be used after this call, and the container already
// held must not be passed in, as it is freed first.
void CDwx::holdContainer(gDrawing* drawing) {
  gDrawingFree(m_drawing);
  m_drawing = drawing;
}
