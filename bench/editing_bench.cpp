// Edits of solids through the drawing library's solid, against the same
// OpenCASCADE calls made directly with the same checks. Goal: within 1.1x.
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <benchmark/benchmark.h>

#include <vector>

#include "occt_primitives.h"
#include "oda/Db3dSolid.h"

namespace {

// Fillets: every edge of a box rounded at once, 100 times.
const int kFillets = 100;
const double kFilletRadius = 0.25;

void filletsThroughSolid(benchmark::State& state) {
  for (auto _ : state) {
    int made = 0;
    for (int i = 0; i < kFillets; ++i) {
      OdDb3dSolid box;
      box.createBox(2, 4, 3);
      std::vector<OdDbSubentId> ids;
      for (int edge = 1; edge <= 12; ++edge)
        ids.emplace_back(OdDb::kEdgeSubentType, edge);
      OdArray<OdDbSubentId*> edges;
      OdArray<double> radii, starts, ends;
      for (OdDbSubentId& id : ids) {
        edges.append(&id);
        radii.append(kFilletRadius);
        starts.append(0.0);
        ends.append(1.0);
      }
      made += box.filletEdges(edges, radii, starts, ends) == eOk;
    }
    if (made != kFillets)
      state.SkipWithError("a fillet failed");
  }
}

void filletsDirect(benchmark::State& state) {
  for (auto _ : state) {
    int made = 0;
    for (int i = 0; i < kFillets; ++i) {
      const TopoDS_Shape box = occt::make(occt::kBox);
      const TopoDS_Shape copy = BRepBuilderAPI_Copy(box, Standard_True, Standard_False).Shape();
      TopTools_IndexedMapOfShape edges;
      TopExp::MapShapes(copy, TopAbs_EDGE, edges);
      BRepFilletAPI_MakeFillet fillet(copy);
      for (int edge = 1; edge <= edges.Extent(); ++edge)
        fillet.Add(kFilletRadius, TopoDS::Edge(edges(edge)));
      fillet.Build();
      made += fillet.IsDone() && BRepCheck_Analyzer(fillet.Shape()).IsValid();
    }
    if (made != kFillets)
      state.SkipWithError("a fillet failed");
  }
}

BENCHMARK(filletsThroughSolid)->Name("solid/fillets")->Unit(benchmark::kMillisecond);
BENCHMARK(filletsDirect)->Name("direct/fillets")->Unit(benchmark::kMillisecond);

}  // namespace
