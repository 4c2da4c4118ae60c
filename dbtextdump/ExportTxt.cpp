// EXPORTTXT: the guard, the path, the walk, and the file in the system's
// ANSI code page.
#include <string>
#include <vector>

#include "DwgExportImpl.h"
#include "ModuleState.h"
#include "DumpOutput.h"
#include "OutputFile.h"
#include "TestCommands.h"
#include "host/EdInput.h"
#include "oda/DbDatabase.h"

namespace {

const wchar_t kDataError[] = L"DataError\r\n";
const wchar_t kAdvisory[] =
    L"\u5bfc\u51fa\u6570\u636e\u5e93\u4fe1\u606f\u51fa\u9519\uff0c\u8bf7\u52a0\u8f7d dbtextdump.qmx "
    L"\u540e\u91cd\u65b0\u8fd0\u884c EXPORTTXT\uff0c\u8f93\u5165\u6821\u9a8c\u6570\u5b57\u548c\u8f93\u51fa"
    L"\u8def\u5f84\u3002\r\n";

}  // namespace

void exportTxt() {
  if (!harnessWindow()) {
    int number = 0;
    if (qvedGetInt(L":", &number) != RTNORM || number != guardNumber())
      return;
  }
  CDwgExportImpl dumper;
  wchar_t path[512] = {};
  if (qvedGetString(0, L"input exporttxt path:", path, 512) != RTNORM || !path[0])
    return;
  OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
  if (!database)
    return;
  dumper.database = database;
  try {
    dumper.dumpDatabase();
  } catch (...) {
    // Whatever stopped the walk, the lines so far are kept and marked.
    dumper.lines.push_back(kDataError);
    dumper.lines.push_back(kAdvisory);
  }
  OutputFile file;
  if (!file.open(path))
    return;
  if (!writeDumpLines(file, dumper.lines))
    file.abandon();
  file.close();
}
