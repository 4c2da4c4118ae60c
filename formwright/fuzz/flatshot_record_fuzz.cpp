// Reads bytes as FLATSHOT's stored record: as the colour chunks of the
// record in a drawing (read when the command starts) and as the record's
// filed form. No read may leave the bytes given, and the settings read
// back must stay within their ranges.
#include <stdlib.h>

#include <cstdint>
#include <vector>

#include "host/Host.h"
#include "oda/DbDatabase.h"
#include "oda/DbDictionary.h"
#include "oda/DbFiler.h"
#include "oda/DbXrecord.h"
#include "oda/OdError.h"
#include "sections/FlatShotRecord.h"

namespace {

void startHost() {
  static bool started = [] {
    char folder[] = "/tmp/flatshot-fuzz-home-XXXXXX";
    if (!mkdtemp(folder))
      abort();
    setenv("QV_HOME", folder, 1);
    QvHost::instance().startUp();
    return true;
  }();
  (void)started;
}

void storeRecord(OdDbDatabase& database, const std::vector<OdDbXrecordItem>& items) {
  OdDbDictionary* dictionary = nullptr;
  if (database.getNamedObjectsDictionary(dictionary, OdDb::kForWrite) != eOk)
    abort();
  auto* record = new OdDbXrecord;
  dictionary->setAt(L"ACAD_FLATSHOT", record);
  if (record->setItems(items) != eOk)
    abort();
  record->close();
  dictionary->close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  startHost();
  // Copies of exactly the input's length, so that a read past them is seen.
  const std::vector<uint8_t> bytes(data, data + size);
  OdCmColor colour;
  readFlatShotColourChunk(bytes.data(), bytes.size(), colour);

  OdDbDatabase database;
  std::vector<OdDbXrecordItem> items(4);
  items[0].code = 70;
  items[0].number = size > 0 ? data[0] : 0;
  items[1].code = 71;
  items[1].number = size > 1 ? data[1] : 1;
  items[2].code = 311;
  items[2].chunk = bytes;
  items[3].code = 312;
  items[3].chunk.assign(bytes.begin() + (size > 4 ? 4 : 0), bytes.end());
  storeRecord(database, items);
  const FlatShotSettings settings(&database);
  if (settings.destination < FlatShotSettings::kInsert || settings.destination > FlatShotSettings::kExport)
    abort();

  OdDbMemoryFiler filer(OdDbDwgFiler::kFileFiler, &database);
  filer.setBuffer(bytes);
  OdDbXrecord filed;
  try {
    filed.dwgInFields(&filer);
  } catch (const OdError&) {
  }
  return 0;
}
