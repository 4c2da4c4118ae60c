// EXPORTTXT on a drawing of 100,000 entities (points and texts), against a
// baseline that formats the same lines from plain values and writes them
// the same way. The dump should stay within twice the baseline.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "DumpOutput.h"
#include "DwgExportImpl.h"
#include "ModuleState.h"
#include "OutputFile.h"
#include "TestCommands.h"
#include "host/Console.h"
#include "host/Host.h"
#include "oda/DbDatabase.h"
#include "oda/DbPoint.h"
#include "oda/DbText.h"
#include "win/Text.h"
#include "win/Window.h"

namespace {

// Two benchmarks share one set-up. Whichever runs first makes setUp start the host, fill model
// space and record the matching plain values; the other gets the same records back without
// touching the drawing. The export benchmark drives the command through console input, while the
// baseline builds its lines in memory and hands them to the dump's own line writer. Both write to
// one path that carries the process id, and each removes the file once its iterations are over.
const int kEntities = 100000;

// One entity reduced to the values that differ from entity to entity; formatEntity writes
// everything else as constants.
struct Plain {
  bool isText;
  unsigned long long handle;
  OdGePoint3d position;
  // Holds the entity's number i: the thickness of a point, or the number after "Room " in a text.
  double value;
};

std::string outputPath() {
  return "/tmp/dbtextdump-bench-" + std::to_string(getpid()) + ".txt";
}

// The host's working drawing filled once with the entities, and the same
// values as plain records.
std::vector<Plain>& setUp() {
  // Being non-empty is the sign that the drawing is already filled, so a later call returns before
  // a second start-up or a second batch of entities.
  static std::vector<Plain> plain;
  if (!plain.empty())
    return plain;
  QvHost::instance().startUp();
  OdDbDatabase* db = oddbHostApplicationServices()->workingDatabase();
  OdDbBlockTableRecord* space = nullptr;
  oddbOpenObjectAs(space, db->getModelSpaceId(), OdDb::kForWrite);
  for (int i = 0; i < kEntities; ++i) {
    // Odd numbers become texts and even ones points: i = 3 gives "Room 3" at (1.5, 0.75, 1), i = 4
    // a point at (2, 1, 1) with thickness 4.
    OdGePoint3d at(i * 0.5, i * 0.25, 1.0);
    OdDbEntity* entity;
    if (i % 2) {
      auto* text = new OdDbText;
      text->setPosition(at);
      text->setTextString(L"Room " + std::to_wstring(i));
      entity = text;
    } else {
      auto* point = new OdDbPoint(at);
      point->setThickness(i);
      entity = point;
    }
    // The handle belongs to the appended entity, so the plain record can only be completed after
    // this call.
    OdDbObjectId id = space->appendOdDbEntity(entity);
    entity->close();
    plain.push_back({i % 2 == 1, static_cast<unsigned long long>(id.getHandle()), at, static_cast<double>(i)});
  }
  space->close();
  setHarnessWindow(CreateWindowExW(0, L"AutoTestHarness", L"AutoTest", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                   nullptr));
  return plain;
}

void BM_ExportTxt(benchmark::State& state) {
  setUp();
  const std::wstring path = qvwin::wide(outputPath());
  for (auto _ : state) {
    // exportTxt takes no arguments, so the path is queued on the console anew before each call.
    QvHostConsole::instance().pushInput(path);
    exportTxt();
  }
  std::remove(outputPath().c_str());
}
// The fixed count keeps the library from calling the function again with growing iteration
// numbers.
BENCHMARK(BM_ExportTxt)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same entity lines, formatted straight from the plain values.
void formatEntity(DumpLines& lines, const Plain& p) {
  wchar_t buffer[512];
  auto add = [&](const wchar_t* format, auto... values) {
    swprintf(buffer, 512, format, values...);
    lines.emplace_back(buffer);
  };
  add(L"\tAcDbEntity Start\n");
  add(L"\tOwn Handle : %llX\n", p.handle);
  add(L"\tAcDbBlockTableReord'name is %ls\n", L"<*Model_Space>");
  add(L"\t\ticolorIndex : %d\n", 256);
  add(L"\t\tObjectId layerId :\n");
  add(L"\t\t\tlayerId's Handle : %llX\n", 0xFull);
  add(L"\t\tObjectId linetypeId :\n");
  add(L"\t\t\tlinetypeId's Handle : %llX\n", 0xDull);
  add(L"\t\tdouble linetypeScale() : %f\n", 1.0);
  add(L"\t\tAcDb::LineWeight lineWeight() : %ls\n", L"kLnWtByLayer");
  add(L"\t\tObjectId materialId :\n");
  add(L"\t\t\tmaterialId's Handle : %llX\n", 0ull);
  const OdGePoint3d& q = p.position;
  if (p.isText) {
    add(L"\tAcDbText\n");
    add(L"\t\tAcGeVector3d normal() : (  %f;  %f;  %f  )\n", 0.0, 0.0, 1.0);
    add(L"\t\tdouble thickness(): %f\n", 0.0);
    add(L"\t\tAcGePoint3d alignmentPoint() : (  %f;  %f;  %f  )\n", 0.0, 0.0, 0.0);
    add(L"\t\tbool castShadows() : %ls\n", L"TRUE");
    add(L"\t\tdouble height() : %f\n", 0.2);
    add(L"\t\tAcDb::TextHorzMode horizontalMode() : %d\n", 0);
    add(L"\t\tAcDb::TextHorzMode verticalMode() : %d\n", 0);
    add(L"\t\tAdesk::Boolean isDefaultAlignment() : %d\n", 1);
    add(L"\t\tAdesk::Boolean isMirroredInX() : %d\n", 0);
    add(L"\t\tAdesk::Boolean isMirroredInY() : %d\n", 0);
    add(L"\t\tdouble oblique() : %f\n", 0.0);
    add(L"\t\tAcGePoint3d position() : (  %f;  %f;  %f  )\n", q.x, q.y, q.z);
    add(L"\t\tbool receiveShadows() : %ls\n", L"TRUE");
    add(L"\t\tdouble rotation() : %f\n", 0.0);
    add(L"\t\tdouble widthFactor() : %f\n", 1.0);
    // The number was stored as a double, and %d needs an int, hence the cast: 3.0 prints as "Room
    // 3".
    add(L"\t\tconst ACHAR * textString() : Room %d\n", static_cast<int>(p.value));
    add(L"\t\tObjectId textStyleId :\n");
    add(L"\t\t\tHandle : %llX\n", 0ull);
  } else {
    add(L"\tAcDbPoint\n");
    add(L"\t\tAcGeVector3d normal() : (  %f;  %f;  %f  )\n", 0.0, 0.0, 1.0);
    add(L"\t\tdouble thickness(): %f\n", p.value);
    add(L"\t\tAcGePoint3d position() : (  %f;  %f;  %f  )\n", q.x, q.y, q.z);
    add(L"\t\tdouble ecsRotation(): %f\n", 0.0);
  }
  add(L"\tAcDbEntity End\n");
  add(L"\n");
}

void BM_BaselinePlainValues(benchmark::State& state) {
  const std::vector<Plain>& plain = setUp();
  for (auto _ : state) {
    // The lines are made anew in each iteration, so the baseline's time covers formatting and
    // memory as well as the opening, writing and closing of the file.
    DumpLines lines;
    for (const Plain& p : plain)
      formatEntity(lines, p);
    OutputFile file;
    file.open(qvwin::wide(outputPath()));
    writeDumpLines(file, lines);
    file.close();
  }
  std::remove(outputPath().c_str());
}
BENCHMARK(BM_BaselinePlainValues)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
