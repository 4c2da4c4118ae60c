// Edits of solids through the drawing library's solid against the
// OpenCASCADE calls they make, made directly with the same checks.
// Goal: within 1.1x.
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "occt_primitives.h"
#include "oda/Db3dSolid.h"
#include "oda/GeMatrix3d.h"
#include "solid_measures.h"

namespace {

// 200 unions and 200 subtractions of a box and a cylinder standing through
// one of its edges, through OdDb3dSolid::booleanOper against the
// Boolean, the merge of same-domain faces, the validity check and the mass
// properties made directly. Goal: within 1.1x.
const int kBooleans = 200;

// Argument 0 unites and 1 subtracts. The cylinder of radius 1 and height 6 stands on a vertical
// edge of the 4 by 4 by 4 box, so a quarter of it over a height of 4, a volume of pi, lies inside.
// One union thus measures 64 + 5 pi, about 79.7, and one subtraction 64 - pi, about 60.9.
void BM_BooleanThroughTheSolid(benchmark::State& state) {
  const auto operation = state.range(0) ? OdDb::kBoolSubtract : OdDb::kBoolUnite;
  double total = 0;
  for (auto _ : state) {
    // Starting again from zero makes the counter show the sum of one iteration, however many are
    // run.
    total = 0;
    for (int i = 0; i < kBooleans; ++i) {
      OdDb3dSolid box, cylinder;
      box.createBox(4, 4, 4);
      // The shifts by half the size put the box's corner at (10i, 0, 0) and the cylinder's foot at
      // z = 0, where the direct version places them.
      box.transformBy(OdGeMatrix3d::translation(OdGeVector3d(i * 10.0 + 2, 2, 2)));
      cylinder.createFrustum(6, 1, 1, 1);
      cylinder.transformBy(OdGeMatrix3d::translation(OdGeVector3d(i * 10.0 + 4, 4, 3)));
      if (box.booleanOper(operation, &cylinder) != eOk)
        state.SkipWithError("Boolean failed");
      total += massPropVolume(box);
    }
  }
  state.counters["volume"] = total;
}

// Uses the same sizes, places and argument as the version through the solid, so the two "volume"
// counters should agree for the same argument.
void BM_BooleanDirect(benchmark::State& state) {
  const bool subtract = state.range(0) != 0;
  double total = 0;
  for (auto _ : state) {
    total = 0;
    for (int i = 0; i < kBooleans; ++i) {
      TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(i * 10.0, 0, 0), 4, 4, 4).Shape();
      TopoDS_Shape cylinder =
          BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(i * 10.0 + 4, 4, 0), gp_Dir(0, 0, 1)), 1, 6).Shape();
      // The base class pointer lets one path serve both operations. The constructors that take two
      // shapes already carry out the operation, so Shape() needs no Build() first.
      std::unique_ptr<BRepAlgoAPI_BooleanOperation> boolean;
      if (subtract)
        boolean = std::make_unique<BRepAlgoAPI_Cut>(box, cylinder);
      else
        boolean = std::make_unique<BRepAlgoAPI_Fuse>(box, cylinder);
      // The flags merge edges and faces but leave B-splines unjoined. Nothing is merged until
      // Build() runs, and the check and the volume below both take the merged shape.
      ShapeUpgrade_UnifySameDomain unify(boolean->Shape(), true, true, false);
      unify.Build();
      if (!BRepCheck_Analyzer(unify.Shape()).IsValid())
        state.SkipWithError("invalid result");
      total += measuredVolume(unify.Shape());
    }
  }
  state.counters["volume"] = total;
}

// Fillets: every edge of a box rounded at once, 100 times.
const int kFillets = 100;
// Two fillets facing each other across the shortest side, 2 long, take up 0.5 of it, so all twelve
// fit at once.
const double kFilletRadius = 0.25;

void filletsThroughSolid(benchmark::State& state) {
  for (auto _ : state) {
    int made = 0;
    for (int i = 0; i < kFillets; ++i) {
      OdDb3dSolid box;
      box.createBox(2, 4, 3);
      std::vector<OdDbSubentId> ids;
      // Edge numbers count from 1, and a box has twelve edges.
      for (int edge = 1; edge <= 12; ++edge)
        ids.emplace_back(OdDb::kEdgeSubentType, edge);
      OdArray<OdDbSubentId*> edges;
      OdArray<double> radii, starts, ends;
      // The array keeps pointers into ids, so ids must be complete before this loop and must not
      // grow until filletEdges has returned. The four arrays run in parallel, with one entry for
      // each edge.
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
      // The flags copy the geometry but no mesh, so the fillet works on geometry it does not share
      // with the box.
      const TopoDS_Shape copy = BRepBuilderAPI_Copy(box, Standard_True, Standard_False).Shape();
      // The map keeps an edge shared by two faces once, giving 12 entries where a plain walk over
      // the faces would meet 24. Its indices start at 1.
      TopTools_IndexedMapOfShape edges;
      TopExp::MapShapes(copy, TopAbs_EDGE, edges);
      BRepFilletAPI_MakeFillet fillet(copy);
      for (int edge = 1; edge <= edges.Extent(); ++edge)
        fillet.Add(kFilletRadius, TopoDS::Edge(edges(edge)));
      fillet.Build();
      // IsDone() has to come first: asking an unfinished fillet for its shape throws.
      made += fillet.IsDone() && BRepCheck_Analyzer(fillet.Shape()).IsValid();
    }
    if (made != kFillets)
      state.SkipWithError("a fillet failed");
  }
}

BENCHMARK(filletsThroughSolid)->Name("solid/fillets")->Unit(benchmark::kMillisecond);
BENCHMARK(filletsDirect)->Name("direct/fillets")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK(BM_BooleanThroughTheSolid)->Arg(0)->Arg(1)->ArgName("subtract")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BooleanDirect)->Arg(0)->Arg(1)->ArgName("subtract")->Unit(benchmark::kMillisecond);
