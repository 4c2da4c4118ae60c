// A wall along a path of 200 segments, straight lines and quarter-turn
// arcs taken in turn as POLYSOLID draws them, swept through the drawing
// library's createSweptSolid, against BRepOffsetAPI_MakePipeShell called
// directly with the same cross-section, path and modes. Goal: within 1.1x.
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Line.hxx>
#include <TopoDS_Wire.hxx>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "oda/Db3dSolid.h"
#include "oda/DbPolyline.h"

namespace {

// Times the sweep of one 0.3 by 3 rectangle along a 200-segment path, through the library's solid
// and through the pipe builder. Both benchmarks take the path from meander and the rectangle from
// kCorners, and pass the last measured volume to reportVolume. The library side makes its
// polylines before the timed loop, the direct side its wires inside it. Volumes are measured with
// the timer paused.
const int kSegments = 200;
const double kWidth = 0.3, kHeight = 3, kLength = 5;

// bulges[i] shapes the segment from points[i] to points[i + 1]: 0 is a line, a positive value
// turns left. Both vectors hold 201 entries, so the last bulge belongs to no segment.
struct Path {
  std::vector<OdGePoint2d> points;
  std::vector<double> bulges;
};

// Lines and arcs in turn; the arcs turn left and right in turn, so the
// path climbs in steps and never crosses itself.
Path meander() {
  Path path;
  OdGePoint2d at(0, 0);
  double direction = 0;
  int arcs = 0;
  for (int i = 0; i < kSegments; ++i) {
    path.points.push_back(at);
    if (i % 2 == 0) {
      path.bulges.push_back(0);
      at = at + OdGeVector2d(std::cos(direction), std::sin(direction)) * kLength;
      continue;
    }
    double turn = (arcs++ % 2 == 0 ? 1 : -1) * M_PI / 2;
    path.bulges.push_back(std::tan(turn / 4));
    // The radius is kLength, so the chord is 2 * 5 * sin(45 degrees) = 7.07. It leaves at half the
    // turn from the heading: the first arc runs from (5, 0) to (10, 5).
    double chord = 2 * kLength * std::sin(std::fabs(turn) / 2);
    at = at + OdGeVector2d(std::cos(direction + turn / 2), std::sin(direction + turn / 2)) * chord;
    direction += turn;
  }
  path.points.push_back(at);
  path.bulges.push_back(0);
  return path;
}

double centreLine(const Path& path) {
  double length = 0;
  for (size_t i = 0; i + 1 < path.points.size(); ++i) {
    double chord = path.points[i].distanceTo(path.points[i + 1]);
    double sweep = 4 * std::atan(std::fabs(path.bulges[i]));
    // A line has no sweep and would divide by zero. For an arc the chord gives back the radius,
    // 7.07 / (2 * 0.707) = 5, and the length 5 * 1.571 = 7.85.
    length += sweep == 0 ? chord : chord / (2 * std::sin(sweep / 2)) * sweep;
  }
  return length;
}

// Both sides must make the same wall: the cross-section times the centre
// line.
void reportVolume(benchmark::State& state, const Path& path, double volume) {
  state.counters["volume"] = volume;
  state.counters["expected"] = kWidth * kHeight * centreLine(path);
}

// The wall's cross-section at the start, centred on the path, standing in
// the YZ plane (the path starts along +X).
const OdGePoint3d kCorners[4] = {{0, -kWidth / 2, 0}, {0, -kWidth / 2, kHeight}, {0, kWidth / 2, kHeight},
                                 {0, kWidth / 2, 0}};

void throughSolid(benchmark::State& state) {
  Path path = meander();
  OdDbPolyline spine;
  for (size_t i = 0; i < path.points.size(); ++i)
    spine.addVertexAt(static_cast<unsigned>(i), path.points[i], path.bulges[i]);
  OdDbPolyline profile;
  profile.setNormal(OdGeVector3d::kXAxis);
  // A polyline stores 2D vertices and one elevation, so the world corners are first turned into
  // the plane's own axes; all four share the same p.z.
  OdGeMatrix3d toPlane = OdGeMatrix3d::planeToWorld(OdGeVector3d::kXAxis).inverse();
  for (unsigned i = 0; i < 4; ++i) {
    OdGePoint3d p = kCorners[i];
    p.transformBy(toPlane);
    profile.setElevation(p.z);
    profile.addVertexAt(i, OdGePoint2d(p.x, p.y));
  }
  profile.setClosed(true);
  double volume = 0;
  for (auto _ : state) {
    OdDb3dSolid solid;
    OdDbSweepOptions options;
    options.setAlign(OdDbSweepOptions::kTranslatePathToSweepEntity);
    if (solid.createSweptSolid(&profile, &spine, options) != eOk) {
      state.SkipWithError("the sweep failed");
      return;
    }
    state.PauseTiming();
    OdGePoint3d centroid;
    double moments[3], products[3], principal[3], radii[3];
    OdGeVector3d axes[3];
    OdGeExtents3d extents;
    solid.getMassProp(volume, centroid, moments, products, principal, axes, radii, extents);
    state.ResumeTiming();
  }
  reportVolume(state, path, volume);
}

gp_Pnt at(const OdGePoint2d& p) {
  return gp_Pnt(p.x, p.y, 0);
}

void direct(benchmark::State& state) {
  Path path = meander();
  double volume = 0;
  for (auto _ : state) {
    BRepBuilderAPI_MakeWire spine;
    for (size_t i = 0; i + 1 < path.points.size(); ++i) {
      gp_Pnt a = at(path.points[i]), b = at(path.points[i + 1]);
      double bulge = path.bulges[i];
      if (bulge == 0) {
        spine.Add(BRepBuilderAPI_MakeEdge(new Geom_Line(a, gp_Dir(gp_Vec(a, b))), 0, a.Distance(b)).Edge());
        continue;
      }
      double sweep = 4 * std::atan(std::fabs(bulge));
      double radius = a.Distance(b) / (2 * std::sin(sweep / 2));
      // A right turn flips the axis, so the circle's parameter still grows from a to b and the
      // edge can run from 0 to sweep.
      gp_Dir axis(0, 0, bulge > 0 ? 1 : -1);
      gp_Vec chord(a, b);
      // The centre lies beside the chord's middle, on the side the arc turns to: from (5, 0) to
      // (10, 5) the middle (7.5, 2.5) moves by (-2.5, 2.5) to (5, 5).
      gp_Pnt centre = a.Translated(chord / 2 + gp_Vec(axis).Crossed(chord.Normalized()) * radius * std::cos(sweep / 2));
      // The circle's X direction points at a, which puts parameter 0 there.
      Handle(Geom_Circle) circle = new Geom_Circle(gp_Ax2(centre, axis, gp_Dir(gp_Vec(centre, a))), radius);
      spine.Add(BRepBuilderAPI_MakeEdge(circle, 0, sweep).Edge());
    }
    BRepBuilderAPI_MakePolygon section;
    for (const OdGePoint3d& p : kCorners)
      section.Add(gp_Pnt(p.x, p.y, p.z));
    section.Close();
    BRepOffsetAPI_MakePipeShell pipe(spine.Wire());
    // A fixed binormal along Z keeps the wall upright through the turns.
    pipe.SetMode(gp_Dir(0, 0, 1));
    pipe.SetTransitionMode(BRepBuilderAPI_RightCorner);
    // The section already stands at the spine's start, so it is neither moved into contact nor
    // turned.
    pipe.Add(section.Wire(), false, false);
    pipe.Build();
    if (!pipe.IsDone() || !pipe.MakeSolid()) {
      state.SkipWithError("the sweep failed");
      return;
    }
    state.PauseTiming();
    GProp_GProps props;
    BRepGProp::VolumeProperties(pipe.Shape(), props);
    volume = props.Mass();
    state.ResumeTiming();
  }
  reportVolume(state, path, volume);
}

BENCHMARK(throughSolid)->Name("wall/createSweptSolid")->Unit(benchmark::kMillisecond);
BENCHMARK(direct)->Name("wall/MakePipeShell")->Unit(benchmark::kMillisecond);

}  // namespace
