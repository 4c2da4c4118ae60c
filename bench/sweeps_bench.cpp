// Sweeps through the drawing library's solids against the OpenCASCADE
// calls they make, made directly with the same steps. Goal: within 1.1x.
// 200 extrusions of a circle, straight and tapered (face of the outline,
// prism or offset outline and ruled loft, validity check); 200
// revolutions of closed polylines, trapezoids at growing distances from
// the axis, each from its own start angle through its own angle (face of
// the outline, start-angle turn, BRepPrimAPI_MakeRevol, validity check;
// the library also checks the profile against the axis first); 50 ruled
// lofts and 50 scaled sweeps, described with their benchmarks below.
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepLib_FindSurface.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Circle.hxx>
#include <Law_Linear.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <benchmark/benchmark.h>
#include <gp_Ax3.hxx>

#include <cmath>
#include <memory>
#include <vector>

#include "oda/Db3dSolid.h"
#include "oda/DbCircle.h"
#include "oda/DbLine.h"
#include "oda/DbPolyline.h"
#include "solid_measures.h"

namespace {

const int kExtrusions = 200;
const double kRadius = 2, kHeight = 5, kTaper = 10 * M_PI / 180;

double volumeOf(const TopoDS_Shape& shape) {
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  return props.Mass();
}

TopoDS_Shape directExtrusion(int i, bool tapered) {
  gp_Ax2 axis(gp_Pnt(i * 10.0, 0, 0), gp_Dir(0, 0, 1));
  TopoDS_Wire outline =
      BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(Handle(Geom_Circle)(new Geom_Circle(axis, kRadius))));
  TopoDS_Face face = BRepBuilderAPI_MakeFace(outline, true);
  const gp_Vec up(0, 0, kHeight);
  TopoDS_Shape made;
  if (!tapered) {
    made = BRepPrimAPI_MakePrism(face, up, true).Shape();
  } else {
    BRepOffsetAPI_MakeOffset offset(BRepBuilderAPI_MakeFace(outline, true).Face(), GeomAbs_Intersection);
    offset.Perform(-kHeight * std::tan(kTaper));
    TopoDS_Wire far = TopoDS::Wire(TopExp_Explorer(offset.Shape(), TopAbs_WIRE).Current());
    gp_Trsf move;
    move.SetTranslation(up);
    far = TopoDS::Wire(BRepBuilderAPI_Transform(far, move, true).Shape());
    BRepOffsetAPI_ThruSections loft(true, true);
    loft.AddWire(outline);
    loft.AddWire(far);
    loft.Build();
    made = loft.Shape();
  }
  benchmark::DoNotOptimize(BRepCheck_Analyzer(made).IsValid());
  return made;
}

void BM_ExtrudeThroughTheSolid(benchmark::State& state) {
  const bool tapered = state.range(0) != 0;
  double total = 0;
  for (auto _ : state) {
    total = 0;
    for (int i = 0; i < kExtrusions; ++i) {
      OdDbCircle profile;
      profile.setCenter({i * 10.0, 0, 0});
      profile.setRadius(kRadius);
      OdDb3dSolid solid;
      OdDbSweepOptions options;
      options.setDraftAngle(tapered ? kTaper : 0);
      if (solid.createExtrudedSolid(&profile, {0, 0, kHeight}, options) != eOk)
        state.SkipWithError("extrusion failed");
      total += massPropVolume(solid);
    }
  }
  state.counters["volume"] = total;
}

void BM_ExtrudeDirectly(benchmark::State& state) {
  const bool tapered = state.range(0) != 0;
  double total = 0;
  for (auto _ : state) {
    total = 0;
    for (int i = 0; i < kExtrusions; ++i)
      total += volumeOf(directExtrusion(i, tapered));
  }
  state.counters["volume"] = total;
}

}  // namespace

BENCHMARK(BM_ExtrudeThroughTheSolid)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExtrudeDirectly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

namespace {

const int kRevolutions = 200;

std::vector<OdGePoint2d> trapezoid(int i) {
  const double x = 2 + 0.05 * i;
  return {{x, 0}, {x + 2, 0}, {x + 1.5, 3}, {x + 0.5, 3}};
}

double revolutionAngle(int i) {
  return M_PI / 4 + (i % 7) * M_PI / 4;
}

double startAngle(int i) {
  return (i % 5) * 0.3;
}

void BM_RevolveThroughTheSolid(benchmark::State& state) {
  std::vector<std::unique_ptr<OdDbPolyline>> profiles;
  for (int i = 0; i < kRevolutions; ++i) {
    auto polyline = std::make_unique<OdDbPolyline>();
    const std::vector<OdGePoint2d> points = trapezoid(i);
    for (unsigned v = 0; v < points.size(); ++v)
      polyline->addVertexAt(v, points[v]);
    polyline->setClosed(true);
    profiles.push_back(std::move(polyline));
  }
  const OdDbRevolveOptions options;
  double total = 0;
  for (auto _ : state) {
    total = 0;
    for (int i = 0; i < kRevolutions; ++i) {
      OdDb3dSolid solid;
      if (solid.createRevolvedSolid(profiles[i].get(), OdGePoint3d(), OdGeVector3d::kYAxis, revolutionAngle(i),
                                    startAngle(i), options) != eOk)
        state.SkipWithError("revolution failed");
      total += massPropVolume(solid);
    }
  }
  state.counters["volume"] = total;
}

void BM_RevolveDirectly(benchmark::State& state) {
  const gp_Ax1 axis(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0));
  double total = 0;
  for (auto _ : state) {
    total = 0;
    for (int i = 0; i < kRevolutions; ++i) {
      BRepBuilderAPI_MakePolygon polygon;
      for (const OdGePoint2d& p : trapezoid(i))
        polygon.Add(gp_Pnt(p.x, p.y, 0));
      polygon.Close();
      TopoDS_Shape face = BRepBuilderAPI_MakeFace(polygon.Wire(), true).Face();
      gp_Trsf turn;
      turn.SetRotation(axis, startAngle(i));
      face = BRepBuilderAPI_Transform(face, turn, true).Shape();
      BRepPrimAPI_MakeRevol revol(face, axis, revolutionAngle(i), Standard_True);
      if (!revol.IsDone() || !BRepCheck_Analyzer(revol.Shape()).IsValid())
        state.SkipWithError("revolution failed");
      total += volumeOf(revol.Shape());
    }
  }
  state.counters["volume"] = total;
}

}  // namespace

BENCHMARK(BM_RevolveThroughTheSolid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RevolveDirectly)->Unit(benchmark::kMillisecond);

// 50 ruled lofts of a square to a smaller square above it through the
// drawing library's createLoftedSolid, against the OpenCASCADE calls it
// makes (the sections' wires, their length and plane checks, the ruled
// loft, validity check) made directly. Goal: within 1.1x.
namespace {

const int kLofts = 50;

void loftSquare(OdDbPolyline& square, int i, double half, double z) {
  const OdGePoint2d corners[4] = {{i * 10.0 - half, -half}, {i * 10.0 + half, -half}, {i * 10.0 + half, half},
                                  {i * 10.0 - half, half}};
  for (unsigned c = 0; c < 4; ++c)
    square.addVertexAt(c, corners[c]);
  square.setClosed(true);
  square.setElevation(z);
}

TopoDS_Wire directSquare(int i, double half, double z) {
  BRepBuilderAPI_MakePolygon polygon(gp_Pnt(i * 10.0 - half, -half, z), gp_Pnt(i * 10.0 + half, -half, z),
                                     gp_Pnt(i * 10.0 + half, half, z), gp_Pnt(i * 10.0 - half, half, z), true);
  TopoDS_Wire wire = polygon.Wire();
  GProp_GProps length;
  BRepGProp::LinearProperties(wire, length);
  benchmark::DoNotOptimize(length.Mass());
  benchmark::DoNotOptimize(BRepLib_FindSurface(wire, Precision::Confusion(), true).Found());
  return wire;
}

void BM_LoftThroughTheSolid(benchmark::State& state) {
  double total = 0;
  OdDbLoftOptions options;
  options.setRuled(true);
  for (auto _ : state) {
    total = 0;
    for (int i = 0; i < kLofts; ++i) {
      OdDbPolyline bottom, top;
      loftSquare(bottom, i, 2, 0);
      loftSquare(top, i, 1, 3);
      OdDb3dSolid solid;
      if (solid.createLoftedSolid({&bottom, &top}, {}, nullptr, options) != eOk)
        state.SkipWithError("loft failed");
      total += massPropVolume(solid);
    }
  }
  state.counters["volume"] = total;
}

void BM_LoftDirectly(benchmark::State& state) {
  double total = 0;
  for (auto _ : state) {
    total = 0;
    for (int i = 0; i < kLofts; ++i) {
      BRepOffsetAPI_ThruSections loft(true, true);
      loft.CheckCompatibility(true);
      loft.AddWire(directSquare(i, 2, 0));
      loft.AddWire(directSquare(i, 1, 3));
      loft.Build();
      TopoDS_Shape made = loft.Shape();
      benchmark::DoNotOptimize(BRepCheck_Analyzer(made).IsValid());
      total += volumeOf(made);
    }
  }
  state.counters["volume"] = total;
}

}  // namespace

BENCHMARK(BM_LoftThroughTheSolid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoftDirectly)->Unit(benchmark::kMillisecond);

// 50 sweeps of a circle turned onto a line path and scaled to half along
// it, through the drawing library's createSweptSolid, against the
// OpenCASCADE calls it makes (face of the outline, placement on the path's
// start, pipe shell with a linear scale law, solid, validity check) made
// directly with the same profile and path, each solid measured the same
// way. Goal: within 1.1x.
namespace {

const int kSweeps = 50;
const double kSweepRadius = 1, kSweepLength = 10, kSweepScale = 0.5;

void BM_SweepThroughTheSolid(benchmark::State& state) {
  double total = 0;
  for (auto _ : state) {
    total = 0;
    for (int i = 0; i < kSweeps; ++i) {
      OdDbCircle profile;
      profile.setRadius(kSweepRadius);
      OdDbLine path;
      path.setStartPoint({0, i * 10.0, 0});
      path.setEndPoint({kSweepLength, i * 10.0, 0});
      OdDb3dSolid solid;
      OdDbSweepOptions options;
      options.setScaleFactor(kSweepScale);
      if (solid.createSweptSolid(&profile, &path, options) != eOk)
        state.SkipWithError("sweep failed");
      total += massPropVolume(solid);
    }
  }
  state.counters["volume"] = total;
}

TopoDS_Shape directSweep(int i) {
  TopoDS_Wire outline = BRepBuilderAPI_MakeWire(
      BRepBuilderAPI_MakeEdge(Handle(Geom_Circle)(new Geom_Circle(gp::XOY(), kSweepRadius))));
  TopoDS_Face face = BRepBuilderAPI_MakeFace(outline, true);
  const gp_Pnt start(0, i * 10.0, 0), end(kSweepLength, i * 10.0, 0);
  TopoDS_Wire spine = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(start, end));
  gp_Trsf place;
  place.SetDisplacement(gp_Ax3(gp::Origin(), gp::DZ(), gp::DX()), gp_Ax3(start, gp_Dir(gp_Vec(start, end))));
  TopoDS_Shape placed = BRepBuilderAPI_Transform(face, place, true).Shape();
  BRepOffsetAPI_MakePipeShell pipe(spine);
  pipe.SetMode(gp::DZ());
  pipe.SetTransitionMode(BRepBuilderAPI_RightCorner);
  Handle(Law_Linear) scale = new Law_Linear;
  scale->Set(0, 1, 1, kSweepScale);
  pipe.SetLaw(TopoDS::Wire(TopExp_Explorer(placed, TopAbs_WIRE).Current()), scale, Standard_False, Standard_False);
  pipe.Build();
  pipe.MakeSolid();
  TopoDS_Shape made = pipe.Shape();
  benchmark::DoNotOptimize(BRepCheck_Analyzer(made).IsValid());
  return made;
}

void BM_SweepDirectly(benchmark::State& state) {
  double total = 0;
  for (auto _ : state) {
    total = 0;
    for (int i = 0; i < kSweeps; ++i)
      total += measuredVolume(directSweep(i));
  }
  state.counters["volume"] = total;
}

}  // namespace

BENCHMARK(BM_SweepThroughTheSolid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SweepDirectly)->Unit(benchmark::kMillisecond);
