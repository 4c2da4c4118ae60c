// 200 revolutions of closed polylines (trapezoids at growing distances from
// the axis, each from its own start angle through its own angle) through
// the drawing library's createRevolvedSolid, against the OpenCASCADE calls
// it makes with the same steps: the outline's face, the start-angle turn,
// BRepPrimAPI_MakeRevol and the validity check. The library also checks
// the profile against the axis first. Goal: within 1.1x.
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <GProp_GProps.hxx>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "oda/Db3dSolid.h"
#include "oda/DbPolyline.h"

namespace {

const int kCount = 200;

std::vector<OdGePoint2d> outline(int i) {
  const double x = 2 + 0.05 * i;
  return {{x, 0}, {x + 2, 0}, {x + 1.5, 3}, {x + 0.5, 3}};
}

double angleOf(int i) {
  return M_PI / 4 + (i % 7) * M_PI / 4;
}

double startOf(int i) {
  return (i % 5) * 0.3;
}

void libraryRevolutions(benchmark::State& state) {
  std::vector<std::unique_ptr<OdDbPolyline>> profiles;
  for (int i = 0; i < kCount; ++i) {
    auto polyline = std::make_unique<OdDbPolyline>();
    const std::vector<OdGePoint2d> points = outline(i);
    for (unsigned v = 0; v < points.size(); ++v)
      polyline->addVertexAt(v, points[v]);
    polyline->setClosed(true);
    profiles.push_back(std::move(polyline));
  }
  const OdDbRevolveOptions options;
  for (auto _ : state) {
    double volume = 0;
    for (int i = 0; i < kCount; ++i) {
      OdDb3dSolid solid;
      if (solid.createRevolvedSolid(profiles[i].get(), OdGePoint3d(), OdGeVector3d::kYAxis, angleOf(i), startOf(i),
                                    options) != eOk)
        state.SkipWithError("revolution failed");
      double v = 0, moments[3], products[3], principal[3], radii[3];
      OdGePoint3d centroid;
      OdGeVector3d axes[3];
      OdGeExtents3d extents;
      solid.getMassProp(v, centroid, moments, products, principal, axes, radii, extents);
      volume += v;
    }
    state.counters["volume"] = volume;
  }
}

void occtRevolutions(benchmark::State& state) {
  const gp_Ax1 axis(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0));
  for (auto _ : state) {
    double volume = 0;
    for (int i = 0; i < kCount; ++i) {
      BRepBuilderAPI_MakePolygon polygon;
      for (const OdGePoint2d& p : outline(i))
        polygon.Add(gp_Pnt(p.x, p.y, 0));
      polygon.Close();
      TopoDS_Shape face = BRepBuilderAPI_MakeFace(polygon.Wire(), true).Face();
      gp_Trsf turn;
      turn.SetRotation(axis, startOf(i));
      face = BRepBuilderAPI_Transform(face, turn, true).Shape();
      BRepPrimAPI_MakeRevol revol(face, axis, angleOf(i), Standard_True);
      if (!revol.IsDone() || !BRepCheck_Analyzer(revol.Shape()).IsValid())
        state.SkipWithError("revolution failed");
      GProp_GProps props;
      BRepGProp::VolumeProperties(revol.Shape(), props);
      volume += props.Mass();
    }
    state.counters["volume"] = volume;
  }
}

}  // namespace

BENCHMARK(libraryRevolutions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(occtRevolutions)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
