// Reads bytes as a DXB file into a fresh drawing: the reader must stop
// cleanly at any damage and never make an entity of numbers that are not
// finite.
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "host/DocManager.h"
#include "host/Host.h"
#include "oda/DbDatabase.h"
#include "oda/DbSymbolTable.h"
#include "transforms/DxbReader.h"

namespace {

// The static initialiser runs once per process, however many inputs follow. QV_HOME has to point
// at the new folder before startUp(), so that the host starts with it.
void startHost() {
  static bool started = [] {
    char folder[] = "/tmp/dxb-fuzz-home-XXXXXX";
    if (!mkdtemp(folder))
      abort();
    setenv("QV_HOME", folder, 1);
    QvHost::instance().startUp();
    return true;
  }();
  (void)started;
}

// Every entity the reading made has finite extents.
void checkEntities(OdDbDatabase* database) {
  OdDbBlockTableRecord* space = nullptr;
  if (oddbOpenObjectAs(space, database->getModelSpaceId(), OdDb::kForRead) != eOk)
    return;
  for (const OdDbObjectId& id : space->entityIds()) {
    OdDbEntity* entity = nullptr;
    if (oddbOpenObjectAs(entity, id, OdDb::kForRead) != eOk)
      continue;
    OdGeExtents3d extents;
    // An entity that reports no extents is passed over; a corner that is infinite or not a number
    // aborts, which the fuzzer records as a failure.
    if (entity->getGeomExtents(extents) == eOk) {
      const OdGePoint3d corners[2] = {extents.minPoint(), extents.maxPoint()};
      for (const OdGePoint3d& p : corners)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
          abort();
    }
    entity->close();
  }
  space->close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  startHost();
  // The reader takes a path, so the bytes go through a file; the process id keeps parallel runs
  // from overwriting each other's.
  static const std::string path = "/tmp/dxb-fuzz-" + std::to_string(getpid()) + ".dxb";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
    return 0;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  QvApDocManager* documents = qvDocManagerPtr();
  QvApDocument* previous = documents->curDocument();
  QvApDocument* document = documents->newDocument();
  // The new document is made current before reading, and the previous one is restored before the
  // new one is closed.
  documents->setCurDocument(document);
  {
    // The block ends the reader's life before the entities are checked and the document and file
    // go away.
    CDxbReader reader;
    if (reader.open(std::wstring(path.begin(), path.end()).c_str()))
      reader.read();
  }
  checkEntities(document->database());
  documents->setCurDocument(previous);
  documents->closeDocument(document);
  std::remove(path.c_str());
  return 0;
}
