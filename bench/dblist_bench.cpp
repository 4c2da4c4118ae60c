// DBLIST of N solids (the seven primitive kinds in turn, placed on a grid)
// through the host, against OpenCASCADE computing what the listing shows of
// each of the same shapes directly: the tight bounding box, the volume with
// its principal moments, the validity, each face's area and surface kind
// and each edge's ends. The drawing is made before the clock starts; the
// first listing of a drawing measures its solids, a second one finds what
// the first measured. Goal: the first listing within 1.5x. Reports the load
// average beside the figures.
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <GProp_PrincipalProps.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <benchmark/benchmark.h>

#include <vector>

#include "host/Console.h"
#include "host/Host.h"
#include "load_average.h"
#include "oda/DbDatabase.h"
#include "oda/DbSymbolTable.h"
#include "solid_primitives.h"

namespace {

occt::Kind kindOf(int i) {
  return static_cast<occt::Kind>(i % (occt::kPyramid + 1));
}

double xOf(int i) {
  return i % 100 * 20.0;
}

double yOf(int i) {
  return i / 100 * 20.0;
}

// A fresh drawing holding the N solids in model space.
void drawSolids(int count) {
  QvHost::instance().startUp();
  OdDbBlockTableRecord* space = nullptr;
  oddbOpenObjectAs(space, oddbHostApplicationServices()->workingDatabase()->getModelSpaceId(), OdDb::kForWrite);
  for (int i = 0; i < count; ++i) {
    auto* solid = new OdDb3dSolid;
    occt::create(*solid, kindOf(i));
    solid->transformBy(OdGeMatrix3d::translation(OdGeVector3d(xOf(i), yOf(i), 1.5)));
    space->appendOdDbEntity(solid);
    solid->close();
  }
  space->close();
}

void listDrawing() {
  QvHostConsole::instance().pushInput(L"DBLIST");
  QvHost::instance().runScript();
}

void endDrawing() {
  QvHostConsole::instance().clearTranscript();
  QvHost::instance().shutDown();
}

void listed(benchmark::State& state, bool listedBefore) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    drawSolids(count);
    if (listedBefore) {
      listDrawing();
      QvHostConsole::instance().clearTranscript();
    }
    state.ResumeTiming();
    listDrawing();
    state.PauseTiming();
    endDrawing();
    state.ResumeTiming();
  }
  state.counters["load"] = loadAverage();
}

void firstListing(benchmark::State& state) {
  listed(state, false);
}

void secondListing(benchmark::State& state) {
  listed(state, true);
}

// What the listing shows of one shape; the sum keeps the work from being
// optimised away.
double measureShape(const TopoDS_Shape& shape) {
  Bnd_Box box;
  BRepBndLib::AddOptimal(shape, box, false, false);
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  double moments[3];
  props.PrincipalProperties().Moments(moments[0], moments[1], moments[2]);
  double sum = props.Mass() + moments[0] + x1 + (BRepCheck_Analyzer(shape).IsValid() ? 1 : 0);
  TopTools_IndexedMapOfShape faces, edges;
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  for (int i = 1; i <= faces.Extent(); ++i) {
    GProp_GProps area;
    BRepGProp::SurfaceProperties(faces(i), area);
    sum += area.Mass() + BRepAdaptor_Surface(TopoDS::Face(faces(i))).GetType();
  }
  TopExp::MapShapes(shape, TopAbs_EDGE, edges);
  for (int i = 1; i <= edges.Extent(); ++i) {
    const TopoDS_Edge& edge = TopoDS::Edge(edges(i));
    if (BRep_Tool::Degenerated(edge))
      continue;
    BRepAdaptor_Curve curve(edge);
    sum += curve.Value(curve.FirstParameter()).X() + curve.Value(curve.LastParameter()).X() + curve.GetType();
  }
  return sum;
}

// Kept out of line so that a profiler can count its instructions alone.
[[gnu::noinline]] double measureShapes(const std::vector<TopoDS_Shape>& shapes) {
  double sum = 0;
  for (const TopoDS_Shape& shape : shapes)
    sum += measureShape(shape);
  return sum;
}

void direct(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<TopoDS_Shape> shapes;
    shapes.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
      shapes.push_back(occt::placed(occt::make(kindOf(i)), xOf(i), yOf(i)));
    state.ResumeTiming();
    benchmark::DoNotOptimize(measureShapes(shapes));
  }
  state.counters["load"] = loadAverage();
}

int registerAll() {
  for (int count : {1000, 10000}) {
    benchmark::RegisterBenchmark("dblist/first", firstListing)->Arg(count)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("dblist/again", secondListing)->Arg(count)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("direct", direct)->Arg(count)->Iterations(1)->Unit(benchmark::kMillisecond);
  }
  return 0;
}

const int g_registered = registerAll();

}  // namespace
