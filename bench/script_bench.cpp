// Scripts drawing N primitives of one kind through the host and the
// modelling plug-in, against the OpenCASCADE calls their commands make
// (each preview build and the final one, the final shapes kept), made
// directly. Reports the time and the heap held afterwards. Goal: linear
// growth with N and within 1.5x of OpenCASCADE, memory included. Run from
// the build's bin folder so the plug-in is found.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>
#include <vector>

#include "host/Console.h"
#include "host/Host.h"
#include "occt_primitives.h"

namespace {

struct Command {
  const wchar_t* name;
  std::vector<std::wstring> answers;  // after the point
  int builds;                         // the modeller calls one command makes
};

// BOX builds its box once: the preview of the dragged corner is the box it
// posts. WEDGE builds its preview and then the wedge it posts.
Command commandOf(occt::Kind kind) {
  switch (kind) {
    case occt::kBox: return {L"BOX", {}, 1};
    case occt::kWedge: return {L"WEDGE", {}, 2};
    case occt::kSphere: return {L"SPHERE", {L"2"}, 2};
    case occt::kCone: return {L"CONE", {L"2", L"5"}, 3};
    case occt::kCylinder: return {L"CYLINDER", {L"2", L"5"}, 3};
    case occt::kTorus: return {L"TORUS", {L"5", L"1"}, 2};
    case occt::kPyramid: return {L"PYRAMID", {L"2", L"3"}, 3};
  }
  return {};
}

double heapMiB() {
  return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

std::wstring number(double v) {
  return std::to_wstring(static_cast<long long>(v));
}

void script(benchmark::State& state) {
  auto kind = static_cast<occt::Kind>(state.range(0));
  const int count = static_cast<int>(state.range(1));
  Command command = commandOf(kind);
  QvHost& host = QvHost::instance();
  auto& console = QvHostConsole::instance();
  for (auto _ : state) {
    state.PauseTiming();
    host.startUp();
    host.loadModule(L"formwright.qmx");
    console.clearInputs();
    for (int i = 0; i < count; ++i) {
      double x = i % 100 * 20.0, y = i / 100 * 20.0;
      std::wstring at = number(x) + L"," + number(y) + L",0";
      console.pushInput(command.name);
      console.pushInput(at);
      if (kind == occt::kBox)
        console.pushInput(number(x + 2) + L"," + number(y + 4) + L",3");
      else if (kind == occt::kWedge)
        console.pushInput(number(x + 4) + L"," + number(y + 2) + L",3");
      for (const std::wstring& answer : command.answers)
        console.pushInput(answer);
    }
    double before = heapMiB();
    state.ResumeTiming();
    host.runScript();
    state.PauseTiming();
    state.counters["heap_MiB"] = heapMiB() - before;
    console.clearTranscript();
    host.shutDown();
    host.unloadModule(L"formwright.qmx");
    state.ResumeTiming();
  }
}

void direct(benchmark::State& state) {
  auto kind = static_cast<occt::Kind>(state.range(0));
  const int count = static_cast<int>(state.range(1));
  const int builds = commandOf(kind).builds;
  for (auto _ : state) {
    double before = heapMiB();
    std::vector<TopoDS_Shape> kept;
    kept.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      TopoDS_Shape shape;
      for (int b = 0; b < builds; ++b)
        shape = occt::placed(occt::make(kind), i % 100 * 20.0, i / 100 * 20.0);
      kept.push_back(shape);
    }
    state.PauseTiming();
    state.counters["heap_MiB"] = heapMiB() - before;
    state.ResumeTiming();
  }
}

const char* const kNames[] = {"box", "wedge", "sphere", "cone", "cylinder", "torus", "pyramid"};

int registerAll() {
  for (int kind = occt::kBox; kind <= occt::kPyramid; ++kind)
    for (int count : {1000, 10000}) {
      benchmark::RegisterBenchmark((std::string("script/") + kNames[kind]).c_str(), script)
          ->Args({kind, count})
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark((std::string("direct/") + kNames[kind]).c_str(), direct)
          ->Args({kind, count})
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
    }
  return 0;
}

const int g_registered = registerAll();

}  // namespace
