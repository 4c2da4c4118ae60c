// Faceting 500 solids into meshes through the drawing library's
// oddbGetObjectMesh (mesher, triangulations read face by face, shared
// vertices merged) against OpenCASCADE's incremental mesher with the same
// deflections plus reading every face's triangulation. Fresh solids are
// made, untimed, for every round on both sides: the mesher keeps its
// triangulations on a shape. Goal: within 1.1x.
#include <BRepBndLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "oda/Db3dSolid.h"
#include "oda/DbSubDMesh.h"

namespace {

const int kSolids = 500;

enum Kind { kSphere, kTorus, kWall };

OdResult make(OdDb3dSolid& solid, Kind kind) {
  switch (kind) {
    case kSphere:
      return solid.createSphere(2);
    case kTorus:
      return solid.createTorus(5, 1);
    default:
      return solid.createBox(6, 0.3, 3);
  }
}

TopoDS_Shape makeShape(Kind kind) {
  switch (kind) {
    case kSphere:
      return BRepPrimAPI_MakeSphere(2).Shape();
    case kTorus:
      return BRepPrimAPI_MakeTorus(5, 1).Shape();
    default:
      return BRepPrimAPI_MakeBox(gp_Pnt(-3, -0.15, -1.5), 6, 0.3, 3).Shape();
  }
}

std::vector<std::unique_ptr<OdDb3dSolid>> makeSolids(Kind kind) {
  std::vector<std::unique_ptr<OdDb3dSolid>> solids;
  for (int i = 0; i < kSolids; ++i) {
    solids.push_back(std::make_unique<OdDb3dSolid>());
    make(*solids.back(), kind);
  }
  return solids;
}

size_t meshThroughLibrary(const std::vector<std::unique_ptr<OdDb3dSolid>>& solids) {
  size_t triangles = 0;
  for (const auto& solid : solids) {
    OdGePoint3dArray vertices;
    OdInt32Array faces;
    OdGiFaceData* data = nullptr;
    oddbGetObjectMesh(solid.get(), nullptr, vertices, faces, data);
    triangles += faces.size() / 4;
  }
  return triangles;
}

std::vector<TopoDS_Shape> makeShapes(Kind kind) {
  std::vector<TopoDS_Shape> shapes;
  for (int i = 0; i < kSolids; ++i)
    shapes.push_back(makeShape(kind));
  return shapes;
}

size_t meshDirectly(const std::vector<TopoDS_Shape>& shapes) {
  size_t triangles = 0;
  for (const TopoDS_Shape& shape : shapes) {
    Bnd_Box box;
    BRepBndLib::Add(shape, box);
    BRepMesh_IncrementalMesh mesher(shape, std::sqrt(box.SquareExtent()) * 1e-3, false, 0.5);
    for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
      TopLoc_Location location;
      Handle(Poly_Triangulation) triangulation = BRep_Tool::Triangulation(TopoDS::Face(faces.Current()), location);
      if (triangulation.IsNull())
        continue;
      const gp_Trsf placement = location.Transformation();
      for (int n = 1; n <= triangulation->NbNodes(); ++n)
        benchmark::DoNotOptimize(triangulation->Node(n).Transformed(placement));
      for (int t = 1; t <= triangulation->NbTriangles(); ++t)
        benchmark::DoNotOptimize(triangulation->Triangle(t));
      triangles += static_cast<size_t>(triangulation->NbTriangles());
    }
  }
  return triangles;
}

// One untimed round first: the first meshing in a process grows the heap
// (page faults and all), which would otherwise be charged to whichever
// side runs first.
template <class Make, class Mesh>
void measure(benchmark::State& state, Make makeRound, Mesh meshRound) {
  meshRound(makeRound());
  size_t triangles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto round = makeRound();
    state.ResumeTiming();
    triangles = meshRound(round);
  }
  state.counters["triangles"] = static_cast<double>(triangles);
}

void throughLibrary(benchmark::State& state, Kind kind) {
  measure(state, [kind] { return makeSolids(kind); }, meshThroughLibrary);
}

void direct(benchmark::State& state, Kind kind) {
  measure(state, [kind] { return makeShapes(kind); }, meshDirectly);
}

BENCHMARK_CAPTURE(throughLibrary, spheres, kSphere)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(direct, spheres, kSphere)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(throughLibrary, tori, kTorus)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(direct, tori, kTorus)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(throughLibrary, walls, kWall)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(direct, walls, kWall)->Unit(benchmark::kMillisecond);

}  // namespace
