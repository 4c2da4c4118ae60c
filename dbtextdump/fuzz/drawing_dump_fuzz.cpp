// Reads bytes as a drawing file of the stand-in and dumps what was read:
// the file reader must refuse damaged data cleanly, and the dump must
// cope with any drawing the reader accepts.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "DwgExportImpl.h"
#include "oda/DbDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/drawing-dump-fuzz-" + std::to_string(getpid()) + ".dwg";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
    return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  OdDbDatabase db;
  if (db.readDwgFile(OdString(std::wstring(path.begin(), path.end()))) == eOk) {
    CDwgExportImpl dumper;
    dumper.database = &db;
    try {
      dumper.dumpDatabase();
    } catch (const OdError&) {
      // A walk that throws is what EXPORTTXT reports as DataError.
    }
  }
  std::remove(path.c_str());
  return 0;
}
