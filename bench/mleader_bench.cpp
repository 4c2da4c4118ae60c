// Multileaders: N drawn by MLEADER from a script against making and posting
// the same OdDbMLeader objects directly (goal: within 1.5x), and
// MLEADERALIGN and MLEADERCOLLECT over N multileaders, whose cost per item
// should stay flat (twice the items within 2.5x the time). Run from the
// build's bin folder so the plug-in is found.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "host/Console.h"
#include "host/Host.h"
#include "load_average.h"
#include "oda/DbCircle.h"
#include "oda/DbDatabase.h"
#include "oda/DbMLeader.h"
#include "oda/DbMText.h"

namespace {

std::wstring number(double v) {
  return std::to_wstring(static_cast<long long>(v));
}

std::wstring point(double x, double y) {
  return number(x) + L"," + number(y);
}

OdDbDatabase* working() {
  return oddbHostApplicationServices()->workingDatabase();
}

// Item i's arrowhead; the multileaders stand on a grid of 100 columns.
double gridX(int i) {
  return i % 100 * 30.0;
}
double gridY(int i) {
  return i / 100 * 30.0;
}

// What MLEADER makes from two points and a line of text, or with a block
// for its content.
OdDbObjectId postMLeader(int i, const OdDbObjectId& block = OdDbObjectId()) {
  auto* leader = new OdDbMLeader;
  leader->setDatabaseDefaults(working(), true);
  if (block.isNull()) {
    OdDbMText text;
    text.setContents(L"Note");
    text.setTextHeight(1.0);
    leader->setMText(&text);
  } else {
    leader->setContentType(OdDbMLeaderStyle::kBlockContent);
    leader->setBlockContentId(block);
  }
  int leaderIndex = 0, line = 0;
  leader->addLeader(leaderIndex);
  leader->addLeaderLine(leaderIndex, line);
  leader->addLastVertex(line, OdGePoint3d(gridX(i), gridY(i), 0));
  leader->addLastVertex(line, OdGePoint3d(gridX(i) + 10, gridY(i) + 5, 0));
  leader->updateLeaderLinePosition();
  leader->postMLeaderToDb(working());
  OdDbObjectId id = leader->objectId();
  leader->close();
  return id;
}

OdDbObjectId addCircleBlock() {
  auto* record = new OdDbBlockTableRecord;
  record->setName(L"TAG");
  OdDbBlockTable* blocks = nullptr;
  working()->getSymbolTable(blocks, OdDb::kForWrite);
  OdDbObjectId id = blocks->add(record);
  blocks->close();
  auto* circle = new OdDbCircle;
  circle->setRadius(1);
  record->appendOdDbEntity(circle);
  circle->close();
  record->close();
  return id;
}

// Selects every multileader the grid holds with a window.
void pushWindow(QvHostConsole& console, int count) {
  console.pushInput(L"W");
  console.pushInput(point(-50, -50));
  console.pushInput(point(100 * 30.0 + 50, (count / 100 + 1) * 30.0 + 50));
  console.pushInput(L"");
}

class Session {
public:
  Session() {
    m_host.startUp();
    m_host.loadModule(L"pinnote.qmx");
    QvHostConsole::instance().clearInputs();
  }
  ~Session() {
    QvHostConsole::instance().clearTranscript();
    m_host.shutDown();
    m_host.unloadModule(L"pinnote.qmx");
  }

private:
  QvHost& m_host = QvHost::instance();
};

void byScript(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto& console = QvHostConsole::instance();
  for (auto _ : state) {
    state.PauseTiming();
    {
      Session session;
      for (int i = 0; i < count; ++i) {
        console.pushInput(L"MLEADER");
        console.pushInput(point(gridX(i), gridY(i)));
        console.pushInput(point(gridX(i) + 10, gridY(i) + 5));
        console.pushInput(L"Note");
      }
      state.ResumeTiming();
      QvHost::instance().runScript();
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.counters["load"] = loadAverage();
}

void direct(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    {
      Session session;
      state.ResumeTiming();
      for (int i = 0; i < count; ++i)
        postMLeader(i);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.counters["load"] = loadAverage();
}

// A command run over count multileaders (block ones when withBlock) that
// a window selects, answered by the lines after the selection.
void timeCommand(benchmark::State& state, const wchar_t* command, bool withBlock,
                 const std::vector<std::wstring>& answers) {
  const int count = static_cast<int>(state.range(0));
  auto& console = QvHostConsole::instance();
  for (auto _ : state) {
    state.PauseTiming();
    {
      Session session;
      OdDbObjectId block = withBlock ? addCircleBlock() : OdDbObjectId();
      for (int i = 0; i < count; ++i)
        postMLeader(i, block);
      console.pushInput(command);
      pushWindow(console, count);
      for (const std::wstring& answer : answers)
        console.pushInput(answer);
      state.ResumeTiming();
      QvHost::instance().runScript();
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.counters["load"] = loadAverage();
  state.counters["s_per_item"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
}

void align(benchmark::State& state) {
  timeCommand(state, L"MLEADERALIGN", false, {L"O", L"D", L"-100,0", L"-100,10000"});
}

void collect(benchmark::State& state) {
  timeCommand(state, L"MLEADERCOLLECT", true, {point(-100, 0)});
}

BENCHMARK(byScript)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(direct)->Arg(1000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(align)->Arg(250)->Arg(500)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(collect)->Arg(100)->Arg(200)->Arg(400)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
