// What ends a command that throws: a line on the command line says why, and
// the drawing goes back to what it was when the command started.
#pragma once
#include "host/Export.h"
#include "oda/DbDatabase.h"

class QVHOST_API QvCommandRollback {
public:
  // Marks where the working drawing stands now.
  QvCommandRollback();
  // Takes the drawing back to the mark and closes what was opened since,
  // when the drawing is still open.
  void rollBack();

private:
  OdDbDatabase* m_database;
  OdDbDatabase::UndoMark m_mark;
};

// Says on the command line what the exception in flight ended the command
// with. Call it only from a catch block.
QVHOST_API void qvhostReportCommandException();
