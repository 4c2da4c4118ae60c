// What one operation of the DWX drawing object holds for its duration and
// gives back on every exit: the read-writer, a container, the host's
// working database and the database's undo recording.
#pragma once
#include <memory>

#include "oda/DwxReadWriter.h"
#include "zor/drawing.h"

struct ReadWriterDeleter {
  void operator()(QvDwxReadWriter* readWriter) const { QvDwxReadWriter::destroy(readWriter); }
};
typedef std::unique_ptr<QvDwxReadWriter, ReadWriterDeleter> ReadWriterPtr;

struct DrawingDeleter {
  void operator()(gDrawing* drawing) const { gDrawingFree(drawing); }
};
typedef std::unique_ptr<gDrawing, DrawingDeleter> DrawingPtr;

// Makes a database the host's working database until the scope ends.
class WorkingDatabase {
public:
  explicit WorkingDatabase(OdDbDatabase* database) : m_previous(oddbHostApplicationServices()->workingDatabase()) {
    oddbHostApplicationServices()->setWorkingDatabase(database);
  }
  ~WorkingDatabase() { oddbHostApplicationServices()->setWorkingDatabase(m_previous); }
  WorkingDatabase(const WorkingDatabase&) = delete;
  WorkingDatabase& operator=(const WorkingDatabase&) = delete;

private:
  OdDbDatabase* m_previous;
};

// Keeps what is read into a database out of its undo until the scope ends.
class UndoRecordingOff {
public:
  explicit UndoRecordingOff(OdDbDatabase* database) : m_database(database) { m_database->disableUndoRecording(true); }
  ~UndoRecordingOff() { m_database->disableUndoRecording(false); }
  UndoRecordingOff(const UndoRecordingOff&) = delete;
  UndoRecordingOff& operator=(const UndoRecordingOff&) = delete;

private:
  OdDbDatabase* m_database;
};

inline bool isNullKey(const gDwxKey* key) {
  return !key || (key->tag == 0 && key->object == 0);
}
