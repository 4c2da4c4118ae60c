// Arbitrary bytes as a dialog file: lexed, parsed, loaded and every dialog
// looked up and laid out. The current directory is an empty folder of the fuzzer's own,
// so includes find nothing but the file itself. Odd-sized inputs are read
// in code page 936, even-sized ones in UTF-8.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "layout/LayoutTree.h"
#include "loader/DCLLoader.h"
#include "support/ResourceModule.h"
#include "win/CodePage.h"
#include "win/Window.h"

namespace {

struct Setup {
  Setup() {
    if (!mkdtemp(folder) || chdir(folder) != 0)
      abort();
    DCLNamespace::openResourceModule();
    window = CreateWindowExW(0, L"Static", L"", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  }
  ~Setup() {
    unlink("fuzz.dcl");
    rmdir(folder);
  }
  char folder[32] = "/tmp/dcl-fuzz-XXXXXX";
  DCLNamespace::DCLLoader loader;
  HWND window = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  qvwin::setAnsiCodePage(size % 2 ? 936 : CP_UTF8);
  std::ofstream("fuzz.dcl", std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
  int32_t id = 0;
  if (setup.loader.loadFile(L"fuzz.dcl", &id)) {
    for (const auto& [name, definition] : *setup.loader.dialogFile(id)) {
      const DCLNamespace::TileDefinition* dialog = setup.loader.findDialogDefinition(name, id);
      if (!dialog || dialog->tileClass != DCLNamespace::kDialogClass)
        continue;
      DCLNamespace::CalcTools_MFC metrics(setup.window);
      if (auto root = DCLNamespace::buildLayoutTree(metrics, *dialog))
        DCLNamespace::layOutDialog(*root);
    }
    setup.loader.unloadDialogFile(id);
  }
  setup.loader.messages().takeAll();
  return 0;
}
