/*
 * Undoes the database changes of a failed command and prints why it ended. A QvCommandRollback
 * must be made before the command runs, since its constructor sets the undo mark that rollBack
 * returns to.
 */
#include "host/CommandFailure.h"

#include <exception>
#include <new>
#include <string>

#include "host/Console.h"
#include "host/DocManager.h"

namespace {

// True while the database is still one the host has open.
bool stillOpen(const OdDbDatabase* database) {
  if (!database)
    return false;
  // The pointer is compared but not followed, because the command may have closed and destroyed
  // its database.
  if (database == oddbHostApplicationServices()->workingDatabase())
    return true;
  QvApDocManager* documents = qvDocManagerPtr();
  if (!documents)
    return false;
  for (const auto& document : documents->documents())
    if (document->database() == database)
      return true;
  return false;
}

}  // namespace

QvCommandRollback::QvCommandRollback() : m_database(oddbHostApplicationServices()->workingDatabase()) {
  if (m_database)
    m_mark = m_database->markUndo();
}

void QvCommandRollback::rollBack() {
  if (stillOpen(m_database))
    m_database->rollBack(m_mark);
}

void qvhostReportCommandException() {
  std::wstring reason;
  try {
    // Rethrows the exception being handled to sort it by type, so this must be called from inside
    // a catch block; elsewhere it ends the program.
    throw;
  } catch (const OdError& error) {
    reason = L"Error " + std::to_wstring(error.code());
  } catch (const std::bad_alloc&) {
    reason = L"Out of memory";
  } catch (...) {
    reason = L"An error";
  }
  QvHostConsole::instance().print(L"\n" + reason + L" ends the command.");
}
