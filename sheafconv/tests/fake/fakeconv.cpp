// A converter that misbehaves as QV_FAKECONV says: "no-block" ends at once
// without touching its block; "crash" and "killed" report success in the
// block and then end by abort() or SIGKILL, before finishing their work.
#include <signal.h>

#include <cstdlib>
#include <cstring>

#include "sheafconv/ConvertMapping.h"
#include "win/FileMapping.h"
#include "win/Process.h"
#include "zor/global.h"

int main() {
  const char* mode = std::getenv("QV_FAKECONV");
  if (!mode || std::strcmp(mode, "no-block") == 0)
    return 0;
  gGlobalInit(nullptr, L"");
  HANDLE mapping =
      OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, convertMappingName(GetCurrentProcessId()).c_str());
  auto* block = static_cast<ConvertMapping*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  if (!block)
    return 2;
  block->status = kConvertDone;
  block->referenceFlag = 1;
  if (std::strcmp(mode, "crash") == 0)
    std::abort();
  raise(SIGKILL);
  return 0;
}
