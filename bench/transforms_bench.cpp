// 1,000 solids moved, turned, mirrored, scaled and deep-cloned through the
// selection set of the 3D commands, against BRepBuilderAPI_Transform called
// directly on the same shapes with the same validity check; and a DXB file
// of 1,000,000 line records read by the DXB reader, against a plain loop
// decoding the same bytes and appending the same lines. Goal: within 1.1x.
// Reports the load average beside the figures.
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <benchmark/benchmark.h>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/Host.h"
#include "load_average.h"
#include "oda/DbDatabase.h"
#include "oda/DbLine.h"
#include "oda/DbSymbolTable.h"
#include "sharedkit/SelectSet.h"
#include "solid_primitives.h"
#include "transforms/DxbReader.h"

namespace {

const int kSolids = 1000;
const int kRecords = 1000000;

// The five transforms of a round, as matrices and as OpenCASCADE's.
OdGeMatrix3d matrixOf(int step) {
  // matrixOf and trsfOf have to change together: the comparison holds only while a step means the
  // same move, turn, mirror or scale on both sides. Steps run from 0, and a number past 2 falls to
  // the scaling by 2.
  switch (step) {
    case 0: return OdGeMatrix3d::translation(OdGeVector3d(1, 2, 3));
    case 1: return OdGeMatrix3d::rotation(0.5, OdGeVector3d::kZAxis);
    case 2: return OdGeMatrix3d::mirroring(OdGePlane(OdGePoint3d::kOrigin, OdGeVector3d::kXAxis));
    default: return OdGeMatrix3d::scaling(2.0);
  }
}

gp_Trsf trsfOf(int step) {
  gp_Trsf trsf;
  switch (step) {
    case 0: trsf.SetTranslation(gp_Vec(1, 2, 3)); break;
    case 1: trsf.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 0.5); break;
    // A gp_Ax2 mirrors through the plane whose normal is its main direction, here the plane x = 0,
    // as in matrixOf. A gp_Ax1 would give a half turn about an axis instead.
    case 2: trsf.SetMirror(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0))); break;
    default: trsf.SetScale(gp_Pnt(0, 0, 0), 2.0); break;
  }
  return trsf;
}

// Walks round the kinds from 0 to kPyramid and starts again at kPyramid + 1, so both solid
// benchmarks work on the same mix of shapes in the same order.
occt::Kind kindOf(int i) {
  return static_cast<occt::Kind>(i % (occt::kPyramid + 1));
}

// Looked up afresh at each call, so the id belongs to the drawing that is current now. An id kept
// across freshDrawing would belong to a drawing that has been shut down.
OdDbObjectId modelSpace() {
  return oddbHostApplicationServices()->workingDatabase()->getModelSpaceId();
}

void selectionSet(benchmark::State& state) {
  QvHost::instance().startUp();
  RxSelectSet selection;
  OdDbBlockTableRecord* space = nullptr;
  oddbOpenObjectAs(space, modelSpace(), OdDb::kForWrite);
  for (int i = 0; i < kSolids; ++i) {
    auto* solid = new OdDb3dSolid;
    occt::create(*solid, kindOf(i));
    OdDbObjectId id = space->appendOdDbEntity(solid);
    // The space owns the solid once it is appended, so it is closed here and not deleted. It must
    // not stay open for write, since the selection changes it later through its id.
    solid->close();
    selection.add(id);
  }
  space->close();
  for (auto _ : state) {
    // The steps pile up on the same solids: each round ends with a doubling, so after three rounds
    // they are 8 times their first size.
    for (int step = 0; step < 4; ++step)
      benchmark::DoNotOptimize(selection.transformBy(matrixOf(step), false));
    OdDbObjectIdArray copies;
    benchmark::DoNotOptimize(selection.deepClone(modelSpace(), copies, OdGeMatrix3d::translation({5, 0, 0})));
    // The copies are erased off the clock, so the figure covers the cloning alone and live copies
    // do not gather in model space from round to round.
    state.PauseTiming();
    for (const OdDbObjectId& id : copies) {
      OdDbEntity* copy = nullptr;
      if (oddbOpenObjectAs(copy, id, OdDb::kForWrite) == eOk) {
        copy->erase();
        copy->close();
      }
    }
    // The timer must be running again when the round ends, because the benchmark library stops it
    // itself after the last one.
    state.ResumeTiming();
  }
  QvHost::instance().shutDown();
  state.counters["load"] = loadAverage();
}

void directTransforms(benchmark::State& state) {
  std::vector<TopoDS_Shape> shapes;
  for (int i = 0; i < kSolids; ++i)
    shapes.push_back(occt::make(kindOf(i)));
  for (auto _ : state) {
    // Steps 0 to 3 are chained, each working on the result of the one before. Step 4 stands for
    // the deep clone: it repeats the translation of step 0 and drops the result, so the shapes
    // stay as step 3 left them.
    for (int step = 0; step < 5; ++step)
      for (TopoDS_Shape& shape : shapes) {
        // The last argument asks for the geometry to be copied. Without it a plain move or turn
        // would only change the shape's location and cost far less.
        BRepBuilderAPI_Transform transform(shape, step == 4 ? trsfOf(0) : trsfOf(step), true);
        const TopoDS_Shape moved = transform.Shape();
        benchmark::DoNotOptimize(BRepCheck_Analyzer(moved).IsValid());
        if (step < 4)
          shape = moved;
      }
  }
  state.counters["load"] = loadAverage();
}

// The header, then line records in 16-bit numbers, then the end record.
std::string dxbOfLines() {
  // The length is given because the closing zero byte is not counted in it: 15 characters of text,
  // then CR, LF and 0x1A make 18. The zero pushed next brings the header to 19 bytes, which is
  // where plainLoop starts reading.
  std::string bytes("AutoCAD DXB 1.0\r\n\x1a", 18);
  bytes.push_back('\0');
  for (int i = 0; i < kRecords; ++i) {
    // Splitting the number by 1000 keeps the coordinates within 16 bits, the largest being 1000.
    // Record 2345 runs from (345, 2) to (346, 3).
    const int16_t numbers[4] = {static_cast<int16_t>(i % 1000), static_cast<int16_t>(i / 1000),
                                static_cast<int16_t>(i % 1000 + 1), static_cast<int16_t>(i / 1000 + 1)};
    bytes.push_back('\1');
    bytes.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
  }
  bytes.push_back('\0');
  return bytes;
}

// The host's home: QV_HOME, or, when it is unset, a temporary folder made
// for the run and removed at its end.
struct TemporaryHome {
  std::string folder;
  ~TemporaryHome() {
    // The folder stays empty when mkdtemp fails, and then there is nothing to remove.
    if (!folder.empty())
      std::filesystem::remove_all(folder);
  }
};

std::string hostHome() {
  if (const char* home = std::getenv("QV_HOME"))
    return home;
  static TemporaryHome made;
  char folder[] = "/tmp/qv-bench-XXXXXX";
  if (!mkdtemp(folder))
    return "/tmp";
  made.folder = folder;
  // Later calls find the variable set and return the same folder from the first branch, so one
  // folder serves the whole run.
  setenv("QV_HOME", folder, 1);
  return folder;
}

std::wstring writeDxb(const std::string& bytes) {
  const std::string path = hostHome() + "/lines.dxb";
  FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  return std::wstring(path.begin(), path.end());
}

// A fresh drawing for each reading, outside the clock.
void freshDrawing(benchmark::State& state) {
  state.PauseTiming();
  // The host must already be running here, which is why the callers start it once before their
  // loops.
  QvHost::instance().shutDown();
  QvHost::instance().startUp();
  state.ResumeTiming();
}

void dxbReader(benchmark::State& state) {
  const std::wstring path = writeDxb(dxbOfLines());
  QvHost::instance().startUp();
  for (auto _ : state) {
    freshDrawing(state);
    CDxbReader reader;
    benchmark::DoNotOptimize(reader.open(path.c_str()) && reader.read());
    reader.close();
  }
  QvHost::instance().shutDown();
  state.counters["load"] = loadAverage();
}

void plainLoop(benchmark::State& state) {
  const std::string bytes = dxbOfLines();
  QvHost::instance().startUp();
  for (auto _ : state) {
    freshDrawing(state);
    OdDbDatabase* database = oddbHostApplicationServices()->workingDatabase();
    OdDbBlockTableRecord* space = nullptr;
    oddbOpenObjectAs(space, modelSpace(), OdDb::kForWrite);
    // A record is one type byte and four 2-byte numbers, 9 bytes in all. The loop stops at the end
    // record, whose type byte is 0, or at the end of the bytes.
    for (size_t at = 19; at < bytes.size() && bytes[at] == 1; at += 9) {
      int16_t numbers[4];
      // Copied out rather than read through a pointer, since the numbers start at odd offsets in
      // every other record: 20, 29, 38.
      std::memcpy(numbers, bytes.data() + at + 1, sizeof numbers);
      auto* line = new OdDbLine;
      line->setDatabaseDefaults(database);
      line->setStartPoint(OdGePoint3d(numbers[0], numbers[1], 0));
      line->setEndPoint(OdGePoint3d(numbers[2], numbers[3], 0));
      space->appendOdDbEntity(line);
      line->close();
    }
    // Closed before the next round, whose freshDrawing shuts down the host that holds this record.
    space->close();
  }
  QvHost::instance().shutDown();
  state.counters["load"] = loadAverage();
}

BENCHMARK(selectionSet)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(directTransforms)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(dxbReader)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(plainLoop)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
