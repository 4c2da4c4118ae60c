// Arbitrary bytes as the records of a DWX drawing: the first byte picks
// the reader, the rest is its input.
//   0: a REFERENCE section stream (references, rules, layer overrides),
//      written back when it reads;
//   1: an object record (prefix, class name, fields);
//   2: the class, header and summary records of a database.
#include <cstdint>

#include "DwxFiler.h"
#include "RefData.h"
#include "oda/DwxReadWriter.h"
#include "zor/stream.h"

namespace {

void readReferences(const uint8_t* data, size_t size) {
  IDwx* drawing = IDwx::create();
  CRefData references(drawing);
  gStream* stream = gMemStream(0, 0);
  gMemStreamWrite(stream, data, size);
  gMemStreamRewind(stream);
  if (references.read(stream, 1, 1)) {
    gStream* out = gMemStream(0, 0);
    references.write(out, 1, 1);
    gStreamFree(out);
  }
  gStreamFree(stream);
  IDwx::destroy(drawing);
}

void readRecords(const uint8_t* data, size_t size, bool object) {
  OdDbDatabase database(false);
  QvDwxReadWriter* readWriter = QvDwxReadWriter::create(&database, true);
  QvDwxFiler filer(&database);
  filer.fill(data, size);
  try {
    if (object) {
      OdDbObject* made = nullptr;
      if (filer.readPrefix())
        readWriter->loadObject(readWriter->objectIdForHandle(1), made, &filer);
    } else {
      readWriter->readClass(&filer);
      readWriter->readHeader(&filer);
      readWriter->readSummary(&filer);
    }
  } catch (const OdError&) {
  }
  QvDwxReadWriter::destroy(readWriter);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  switch (data[0] % 3) {
    case 0:
      readReferences(data + 1, size - 1);
      break;
    case 1:
      readRecords(data + 1, size - 1, true);
      break;
    default:
      readRecords(data + 1, size - 1, false);
  }
  return 0;
}
