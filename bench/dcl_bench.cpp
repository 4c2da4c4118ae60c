// The built-in DCL sources, lexed and parsed into a fresh built-in tree: the
// work of the first dialog-file load of a session (goal: under 5 ms); and
// dialogs of many tiles built and destroyed.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "dialog/Library.h"
#include "host/Host.h"
#include "language/DCLAst.h"
#include "loader/BuiltInSources.h"
#include "qvdcl/Dcl.h"
#include "support/ResourceModule.h"

namespace {

void BM_ParseBuiltInSources(benchmark::State& state) {
  DCLNamespace::openResourceModule();
  for (auto _ : state) {
    DCLNamespace::DCLAst tree(true);
    DCLNamespace::DCLSourceStack sources;
    DCLNamespace::DCLMessageList messages;
    if (!DCLNamespace::parseBuiltInSources(tree, sources, messages))
      std::abort();
    benchmark::DoNotOptimize(tree.names.size());
  }
  DCLNamespace::closeResourceModule();
}
BENCHMARK(BM_ParseBuiltInSources)->Unit(benchmark::kMicrosecond);

}  // namespace

// A dialog of N buttons built and destroyed: new_dialog, then done_dialog
// outside the loop (goal: 1,000 tiles at most 2.5 times the time of 500).
namespace {

void BM_BuildAndDestroyDialog(benchmark::State& state) {
  char folder[] = "/tmp/dcl-bench-XXXXXX";
  if (!mkdtemp(folder))
    std::abort();
  setenv("QV_HOME", folder, 1);
  QvHost::instance().startUp();
  DCLNamespace::dclProcessAttach();
  std::string path = std::string(folder) + "/many.dcl";
  {
    std::ofstream file(path);
    file << "many : dialog { : column {";
    for (int64_t i = 0; i < state.range(0); ++i)
      file << " : button { key = \"b" << i << "\"; label = \"Button " << i << "\"; }";
    file << " } ok_cancel; }";
  }
  std::wstring wide(path.begin(), path.end());
  int32_t id = 0;
  if (lsp_dlg_load_dialog(wide.c_str(), &id) != 5100)
    std::abort();
  for (auto _ : state) {
    DialogHandle* handle = nullptr;
    if (lsp_dlg_new_dialog(L"many", id, nullptr, &handle) != 5100 || lsp_dlg_done_dialog(handle, 0) != 5100)
      std::abort();
  }
  DCLNamespace::dclProcessDetach();
  QvHost::instance().shutDown();
  unlink(path.c_str());
  rmdir(folder);
}
BENCHMARK(BM_BuildAndDestroyDialog)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
