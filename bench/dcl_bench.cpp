// The built-in DCL sources, lexed and parsed into a fresh built-in tree: the
// work of the first dialog-file load of a session (goal: under 5 ms).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "language/DCLAst.h"
#include "loader/BuiltInSources.h"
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
