/*
 * Loads a DWX drawing into a database and saves a database as one. The records lie in a table; the
 * container, m_drawing, holds their keys, the table's id, the thumbnail and the reference data.
 * load reads the container first and follows its id to the table; save fills the table first and
 * writes the container last. Both begin with close, so an object holds one drawing at a time, and
 * the reference data can also be read and written without a database.
 */
#include "Dwx.h"

#include "DwxFiler.h"
#include "DwxPath.h"
#include "DwxScope.h"
#include "DwxTable.h"
#include "DwxTexts.h"
#include "ObjLoadResolver.h"
#include "Thumbnail.h"
#include "zor/compare.h"
#include "zor/path.h"
#include "zor/stream.h"

namespace {

OdString backslashed(OdString path) {
  std::wstring text = path.str();
  for (wchar_t& c : text)
    if (c == L'/')
      c = L'\\';
  return OdString(text);
}

}  // namespace

CDwx::CDwx() : m_references(this) {
  close();
}

CDwx::~CDwx() {
  close();
  m_references.release();
}

// A database that belongs to the caller is only forgotten, not deleted.
void CDwx::destroyDatabase() {
  if (m_ownsDatabase)
    delete m_database;
  m_database = nullptr;
  m_ownsDatabase = false;
}

void CDwx::close() {
  destroyDatabase();
  m_references.clear();
  gDrawingFree(m_drawing);
  m_drawing = nullptr;
  QvDwxReadWriter::destroy(m_readWriter);
  m_readWriter = nullptr;
}

// A part without a key, or one that can't be fetched, gives false, and readRecords goes on without
// it.
bool CDwx::readPart(QvDwxFiler& filer, gTable* table, const gDwxKey* key) {
  return !isNullKey(key) && filer.fillFilerFromTable(table, key);
}

// Here a missing key is a failure, unlike in readPart: the part would be lost from the saved
// drawing.
bool CDwx::putPart(QvDwxFiler& filer, gTable* table, const gDwxKey* key) {
  return key && filer.putIntoTable(table, key);
}

// Classes come first and endRead last. endRead may still fetch object records, so the table must
// stay open until this returns.
int CDwx::readRecords(QvDwxReadWriter* readWriter, gTable* table) {
  QvDwxFiler filer(m_database);
  for (uint64_t i = 0; i < gDrawingClassCount(m_drawing); ++i)
    if (readPart(filer, table, gDrawingClassGetAt(m_drawing, i)))
      readWriter->readClass(&filer);
  // Objects are only announced here; each record is read when its object
  // is first needed, at the latest by endRead.
  for (uint64_t i = 0; i < gDrawingObjectCount(m_drawing); ++i)
    attachObjectLoader(readWriter, table, *gDrawingObjectGetAt(m_drawing, i));
  if (readPart(filer, table, gDrawingHeader(m_drawing)))
    readWriter->readHeader(&filer);
  if (readPart(filer, table, gDrawingSummary(m_drawing)))
    readWriter->readSummary(&filer);
  if (readPart(filer, table, gDrawingDS(m_drawing)))
    readWriter->readDS(&filer);
  // Four bytes, highest first, as writeRecords stores them: 0, 0, 0, 1 reads as 1 and sets the
  // flag, four zeros clear it.
  uint8_t edu[4];
  if (readPart(filer, table, gDrawingEduData(m_drawing)) && filer.readBytes(edu, sizeof edu) == eOk)
    oddbSetEduPlotStampFlag(((edu[0] << 24) | (edu[1] << 16) | (edu[2] << 8) | edu[3]) != 0);
  if (gDrawingHasVba(m_drawing) && readPart(filer, table, gDrawingVbaProject(m_drawing)))
    readWriter->readVbaProject(&filer, static_cast<uint32_t>(filer.length()));
  readWriter->endRead();
  return kDwxDone;
}

int CDwx::load(const wchar_t* folder, const wchar_t* fileName) {
  close();
  m_folder = OdString(folder);
  m_fileName = OdString(fileName);
  m_path = dwxJoinCanonical(m_folder, m_fileName);
  if (!gPathFileExists(m_path.c_str()))
    return kDwxFileNotFound;
  m_drawing = gDrawingRead(m_path.c_str());
  if (!m_drawing)
    return kDwxReadError;
  {
    // Serves only to reach the repository for the prefetch, which must succeed before any record
    // is read; the table with the records is opened separately below.
    DwxTable repository;
    if (!repository.discover(m_path.c_str(), true))
      return kDwxDataError;
    if (!gDrawingPrefetch(repository.repository(), m_drawing))
      return kDwxIncomplete;
  }

  m_database = new OdDbDatabase(false, false);
  m_ownsDatabase = true;
  WorkingDatabase working(m_database);
  ReadWriterPtr readWriter(QvDwxReadWriter::create(m_database, true));
  if (!readWriter || !readWriter->beginRead()) {
    readWriter.reset();
    destroyDatabase();
    return kDwxDataError;
  }
  // The database of a failed read holds none of the drawing's objects: the
  // container goes too, so that no incremental save or update takes the
  // missing objects for erased ones.
  DwxTable table;
  if (!table.open(m_path.c_str(), gDrawingTableId(m_drawing))) {
    holdContainer(nullptr);
    return kDwxDataError;
  }
  try {
    readRecords(readWriter.get(), table.table());
  } catch (const OdError&) {
    // The read-writer was made on this database, so it goes first.
    readWriter.reset();
    destroyDatabase();
    holdContainer(nullptr);
    return kDwxDataError;
  }
  readWriter.reset();
  m_database->disableUndoRecording(false);
  // "C:/p/a.dwx" is handed over as "C:\p\a.dwx".
  oddbUpdateDatabaseFileName(m_database, backslashed(m_path));

  uint32_t major = 0, minor = 0;
  gStream* stream = gDrawingReference(m_drawing, &major, &minor);
  // The records are complete by now, so database and container stay in place even when the
  // reference data fails and the result is kDwxDataError.
  return stream && m_references.readAnew(stream, major, minor) ? kDwxDone : kDwxDataError;
}

// The class count is asked again after each class: writing one may add more.
bool CDwx::writeClassesAndHeader(QvDwxFiler& filer, QvDwxReadWriter* readWriter, gTable* table, int firstClass) {
  for (int i = firstClass; i < readWriter->classCount(); ++i) {
    filer.reset();
    if (readWriter->writeClass(i, &filer) && !putPart(filer, table, gDrawingClassAdd(m_drawing, table)))
      return false;
  }
  // When the read-writer returns false there is nothing to store and the part is skipped; only a
  // failed put makes the save fail. Classes, objects, summary and DS follow the same rule.
  filer.reset();
  return !readWriter->writeHeader(&filer) || putPart(filer, table, gDrawingHeaderSet(m_drawing, table));
}

bool CDwx::writeObjectRecord(QvDwxFiler& filer, QvDwxReadWriter* readWriter, const OdDbObjectId& id) {
  // One filer serves all records; without the reset, the bytes of the previous one would run into
  // this one.
  filer.reset();
  filer.writePrefix();
  return readWriter->writeObject(id, &filer);
}

bool CDwx::writeSummaryAndDS(QvDwxFiler& filer, QvDwxReadWriter* readWriter, gTable* table) {
  filer.reset();
  if (readWriter->writeSummary(&filer) && !putPart(filer, table, gDrawingSummarySet(m_drawing, table)))
    return false;
  filer.reset();
  return !readWriter->writeDS(&filer) || putPart(filer, table, gDrawingDSSet(m_drawing, table));
}

int CDwx::writeRecords(QvDwxReadWriter* readWriter, gTable* table) {
  QvDwxFiler filer(m_database);
  if (!writeClassesAndHeader(filer, readWriter, table, 0))
    return kDwxWriteError;

  OdDbObjectIdArray ids;
  readWriter->allObjectIds(ids);
  // The object's handle goes into the container with its record.
  for (const OdDbObjectId& id : ids)
    if (writeObjectRecord(filer, readWriter, id) &&
        !putPart(filer, table, gDrawingObjectAdd(m_drawing, table, static_cast<int64_t>(id.getHandle()))))
      return kDwxWriteError;
  if (!writeSummaryAndDS(filer, readWriter, table))
    return kDwxWriteError;
  filer.reset();
  // The last byte carries the flag. This part is written even when the flag is 0.
  uint8_t edu[4] = {0, 0, 0, static_cast<uint8_t>(m_database->isEMR() ? 1 : 0)};
  filer.writeBytes(edu, sizeof edu);
  return putPart(filer, table, gDrawingEduDataSet(m_drawing, table)) ? kDwxDone : kDwxWriteError;
}

// A silent save clears the thumbnail; otherwise the database's, when it has
// one, replaces it.
int CDwx::writeContainer(bool silent) {
  if (silent) {
    gDrawingSetThumbnail(m_drawing, 0, nullptr);
  } else {
    const std::vector<uint8_t>& thumbnail = m_database->thumbnailBitmap();
    if (!thumbnail.empty() &&
        !gDrawingSetThumbnail(m_drawing, static_cast<uint32_t>(thumbnail.size()), thumbnail.data()))
      return kDwxWriteError;
  }
  // The reference data is written into the container in memory, and the file comes last, so a
  // failure before gDrawingWrite leaves the file on disk as it was.
  uint32_t major = 0, minor = 0;
  gStream* stream = gDrawingReferenceReset(m_drawing, &major, &minor);
  if (!stream || !m_references.write(stream, major, minor))
    return kDwxWriteError;
  return gDrawingWrite(m_drawing, m_path.c_str()) ? kDwxDone : kDwxWriteError;
}

int CDwx::save(const wchar_t* folder, const wchar_t* fileName, OdDbDatabase* database, bool takeOwnership) {
  // Deletes a database this object still owns. To save that same one, take it over with
  // database(true) before the call.
  close();
  m_folder = OdString(folder);
  m_fileName = OdString(fileName);
  // Joined as they are, so the folder must end in a separator: "C:\p\" and "a.dwx".
  m_path = m_folder + m_fileName;
  m_database = database;
  // Taken over before the first check, so a failed save keeps the database as well and close
  // deletes it.
  m_ownsDatabase = takeOwnership;

  if (!m_database)
    return kDwxDataError;
  DwxTable table;
  // A path that lies in no repository ends here.
  if (!table.discover(m_path.c_str(), false) || !table.create())
    return kDwxFileDamaged;
  const wchar_t* workdir = gRepositoryWorkdir(table.repository());
  if (!workdir || !gDrawingTableBackwardRefSet(table.table(), workdir, m_path.c_str()))
    return kDwxWriteError;
  m_drawing = gDrawingNew(nullptr, nullptr);
  if (!m_drawing)
    return kDwxOutOfMemory;
  // load opens the table by this id; without it the records could not be found again.
  gDrawingTableIdSet(m_drawing, gTableId(table.table()));

  ReadWriterPtr readWriter(QvDwxReadWriter::create(m_database, true));
  if (!readWriter || !readWriter->beginWrite())
    return kDwxDataError;
  int result = writeRecords(readWriter.get(), table.table());
  // The container is written only once every record is stored, so a failed record leaves no new
  // file.
  if (result == kDwxDone)
    result = writeContainer(false);
  endWriteOnSuccess(readWriter.get(), result);
  return result;
}

// Needs no database and leaves a loaded one alone, but it does change m_path, which
// saveReferenceData writes to.
bool CDwx::loadReferenceData(const wchar_t* folder, const wchar_t* fileName) {
  if (!folder || !*folder || !fileName || !*fileName)
    return false;
  m_folder = OdString(folder);
  m_fileName = OdString(fileName);
  m_path = m_folder + m_fileName;
  uint32_t major = 0, minor = 0;
  gStream* stream = gReadReferenceData(m_path.c_str(), &major, &minor);
  bool read = stream && m_references.readAnew(stream, major, minor);
  // This stream was made for the call and is freed here; the one load gets from its container is
  // not.
  gStreamFree(stream);
  return read;
}

// Takes the container at the given path, replaces its reference data with m_references and writes
// the result to m_path, which an earlier load, save or loadReferenceData must have set. The other
// parts of the container carry over as read.
bool CDwx::saveReferenceData(const wchar_t* folder, const wchar_t* fileName) {
  if (!folder || !*folder || !fileName || !*fileName || m_path.isEmpty())
    return false;
  OdString path = dwxJoinCanonical(OdString(folder), OdString(fileName));
  gDrawing* drawing = gPathFileExists(path.c_str()) ? gDrawingRead(path.c_str()) : nullptr;
  if (!drawing)
    return false;
  uint32_t major = 0, minor = 0;
  gStream* stream = gDrawingReferenceReset(drawing, &major, &minor);
  bool written = stream && m_references.write(stream, major, minor) && gDrawingWrite(drawing, m_path.c_str());
  gDrawingFree(drawing);
  return written;
}

// endWrite clears the objects' changed marks: only a save whose file was
// written may do so, or a later incremental save would skip the changes.
void CDwx::endWriteOnSuccess(QvDwxReadWriter* readWriter, int result) {
  if (result == kDwxDone)
    readWriter->endWrite();
}

// Releasing passes only the duty to delete to the caller. The pointer stays in use here until
// close drops it, so the caller must keep the database alive until then.
OdDbDatabase* CDwx::database(bool release) {
  if (release)
    m_ownsDatabase = false;
  return m_database;
}

// Null without a container, without a thumbnail or for one of zero bytes.
HBITMAP CDwx::thumbnail() {
  uint32_t size = 0;
  const uint8_t* bytes = m_drawing ? gDrawingThumbnail(m_drawing, &size) : nullptr;
  return bytes && size ? dwxBitmapFromDib(bytes, size) : nullptr;
}

bool CDwx::errorText(int code, OdString& text) {
  return dwxResultText(code, text);
}

bool CDwx::beginReadWrite() {
  // An edit still open is dropped here without its endEdit.
  QvDwxReadWriter::destroy(m_readWriter);
  m_readWriter = QvDwxReadWriter::create(m_database, false);
  return m_readWriter && m_readWriter->beginEdit();
}

// Does nothing without an edit begun by beginReadWrite, so a second call is harmless.
void CDwx::endReadWrite(const OdDbObjectIdArray& ids) {
  if (!m_readWriter)
    return;
  m_readWriter->endEdit(ids);
  QvDwxReadWriter::destroy(m_readWriter);
  m_readWriter = nullptr;
}
