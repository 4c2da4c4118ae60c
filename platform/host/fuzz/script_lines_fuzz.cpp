// Arbitrary bytes as script text the host reads from outside: each line
// that begins with "@" taken as a driver line (queued, or acted on at once
// for "@!TITLE" lines), then every queue forgotten; and the whole input as
// a partial menu file, loaded and unloaded. The current directory is an
// empty folder of the fuzzer's own.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "host/Applications.h"
#include "host/ScriptDrivers.h"
#include "win/Text.h"

namespace {

struct Setup {
  Setup() {
    if (!mkdtemp(folder) || chdir(folder) != 0)
      abort();
    setenv("QV_HOME", folder, 1);
  }
  char folder[64] = "/tmp/script-lines-fuzz-XXXXXX";
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    const std::wstring line = qvwin::wide(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (!line.empty() && line[0] == L'@')
      qvhostScriptDriverLine(line);
    start = end == std::string::npos ? text.size() : end + 1;
  }
  qvhostClearScriptDrivers();
  {
    std::ofstream("menu.mnu", std::ios::binary) << text;
  }
  qvedLoadPartialMenu(L"menu.mnu");
  qvhostUnloadMenus();
  return 0;
}
