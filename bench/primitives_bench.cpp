// 1,000 primitives of each kind made, placed and measured through the
// drawing library's solid, against the same OpenCASCADE calls made
// directly. Goal: within 1.1x.
#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <GProp_PrincipalProps.hxx>
#include <benchmark/benchmark.h>

#include <functional>

#include "solid_primitives.h"

namespace {

// Times making, moving and measuring 1,000 solids of one kind per iteration, once through
// OdDb3dSolid and once on bare shapes. The kind arrives as the benchmark's argument from
// registerAll. Both loops add up volume and top height and pass the sum to DoNotOptimize, so the
// measuring cannot be dropped as unused.
const int kCount = 1000;

void throughSolid(benchmark::State& state) {
  auto kind = static_cast<occt::Kind>(state.range(0));
  for (auto _ : state) {
    double total = 0;
    for (int i = 0; i < kCount; ++i) {
      OdDb3dSolid solid;
      occt::create(solid, kind);
      // The grid has 100 columns, 20 apart: i = 250 lands at x = 1000, y = 40.
      solid.transformBy(OdGeMatrix3d::translation(OdGeVector3d(i % 100 * 20.0, i / 100 * 20.0, 1.5)));
      double volume = 0, moments[3], products[3], principal[3], radii[3];
      OdGePoint3d centroid;
      OdGeVector3d axes[3];
      OdGeExtents3d extents;
      solid.getMassProp(volume, centroid, moments, products, principal, axes, radii, extents);
      total += volume + extents.maxPoint().z;
    }
    benchmark::DoNotOptimize(total);
  }
}

void direct(benchmark::State& state) {
  auto kind = static_cast<occt::Kind>(state.range(0));
  for (auto _ : state) {
    double total = 0;
    for (int i = 0; i < kCount; ++i) {
      TopoDS_Shape shape = occt::placed(occt::make(kind), i % 100 * 20.0, i / 100 * 20.0);
      GProp_GProps props;
      BRepGProp::VolumeProperties(shape, props);
      // The result is dropped; the call matches the principal moments that getMassProp returns on
      // the other side.
      props.PrincipalProperties();
      Bnd_Box box;
      // The two flags leave out triangulation and shape tolerances, so the box fits the geometry
      // itself.
      BRepBndLib::AddOptimal(shape, box, false, false);
      double x0, y0, z0, x1, y1, z1;
      box.Get(x0, y0, z0, x1, y1, z1);
      total += props.Mass() + z1;
    }
    benchmark::DoNotOptimize(total);
  }
}

// Indexed by the occt::Kind value, so the order must follow that enum.
const char* const kNames[] = {"box", "wedge", "sphere", "cone", "cylinder", "torus", "pyramid"};

int registerAll() {
  for (int kind = occt::kBox; kind <= occt::kPyramid; ++kind) {
    benchmark::RegisterBenchmark((std::string("solid/") + kNames[kind]).c_str(), throughSolid)
        ->Arg(kind)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("direct/") + kNames[kind]).c_str(), direct)
        ->Arg(kind)
        ->Unit(benchmark::kMillisecond);
  }
  return 0;
}

// Initialising this constant registers the benchmarks before main starts.
const int g_registered = registerAll();

}  // namespace
