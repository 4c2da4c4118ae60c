/*
 * Asks for a file name, saves the working database there and prints the outcome; without a
 * database or a name it returns silently.
 */
#include "HostCommands.h"
#include "host/Console.h"
#include "host/EdInput.h"
#include "oda/DbDatabase.h"

namespace qvhost {

void saveDrawing() {
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  wchar_t path[4096] = L"";
  if (!database || qvedGetString(1, L"\nFile name: ", path, 4096) != RTNORM || !*path)
    return;
  bool saved = database->saveAs(path) == eOk;
  QvHostConsole::instance().print((saved ? L"\nSaved " : L"\nCan't save ") + std::wstring(path) + L".");
}

}  // namespace qvhost
