// Surface work through the drawing library against the OpenCASCADE calls
// it makes, made directly with the same checks. Goal: within 1.1x.
// - 200 NURBS conversions, half of extruded surfaces (circle walls), half
//   of revolved surfaces (an arc turned about an axis): the surface
//   converted (BRepBuilderAPI_NurbsConvert on a copy, validity check) and
//   each NURBS face measured.
// - 200 offsets of cylinder walls by 0.5 (the library checks the offset
//   against the faces' curvature first; offset, validity check) and the
//   offset measured.
// - 200 thickenings of squares by 2 (BRepOffset_MakeOffset with
//   thickening, validity and volume checks) and the solid measured.
// - 10,000 knot insertions into splines: 1,000 fresh cubic splines of ten
//   control points, ten knots each (the curve of the stored data, the
//   insertion, the data read back).
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepOffsetAPI_MakeOffsetShape.hxx>
#include <BRepOffset_MakeOffset.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepTools.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GProp_GProps.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Precision.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <benchmark/benchmark.h>
#include <gp_Pln.hxx>

#include <cmath>
#include <memory>
#include <vector>

#include "oda/Db3dSolid.h"
#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbExtrudedSurface.h"
#include "oda/DbNurbSurface.h"
#include "oda/DbPlaneSurface.h"
#include "oda/DbPolyline.h"
#include "oda/DbRegion.h"
#include "oda/DbRevolvedSurface.h"
#include "oda/DbSpline.h"
#include "solid_measures.h"

namespace {

// Benchmarks run in pairs: one side goes through the drawing library, the other makes the
// modeller's calls itself on the same geometry. Small builders place item i at x = 10 * i for both
// sides, so a change to one builder needs the same change in its twin. The surface pairs build
// their inputs before the timed loop and leave them unchanged in it, while the knot pair makes
// fresh splines inside it. Each pass sums an area, a volume or a pole count from zero and
// publishes it as a counter, which shows whether both sides made the same thing.
const int kSurfaces = 200;
const double kRadius = 2, kHeight = 5, kOffset = 0.5, kThickness = 2;

// Integrated to the relative error the library's surfaces measure with.
double areaOf(const TopoDS_Shape& shape) {
  GProp_GProps props;
  BRepGProp::SurfaceProperties(shape, props, 1e-9);
  return props.Mass();
}

// Overload for the library's surfaces. The area starts at 0, so a call that leaves it unset adds
// nothing to the sum.
double areaOf(const OdDbSurface& surface) {
  double area = 0;
  surface.getArea(area);
  return area;
}

// The circle is swept as a wire, not as a face, so the prism is an open tube without caps, of area
// 2 * pi * 2 * 5, about 62.83.
TopoDS_Shape wallShape(int i) {
  gp_Ax2 axis(gp_Pnt(i * 10.0, 0, 0), gp_Dir(0, 0, 1));
  TopoDS_Wire outline =
      BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(Handle(Geom_Circle)(new Geom_Circle(axis, kRadius))));
  return BRepPrimAPI_MakePrism(outline, gp_Vec(0, 0, kHeight), true).Shape();
}

// The three points give a half circle of radius 1 about (10i + 2, 1), bulging away from the axis
// at x = 10i. Half a turn about that axis gives an area of 2 * pi^2 + 2 * pi, about 26.02.
TopoDS_Shape revolvedShape(int i) {
  Handle(Geom_TrimmedCurve) arc =
      GC_MakeArcOfCircle(gp_Pnt(i * 10.0 + 2, 0, 0), gp_Pnt(i * 10.0 + 3, 1, 0), gp_Pnt(i * 10.0 + 2, 2, 0));
  TopoDS_Wire profile = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(arc));
  return BRepPrimAPI_MakeRevol(profile, gp_Ax1(gp_Pnt(i * 10.0, 0, 0), gp_Dir(0, 1, 0)), M_PI, true).Shape();
}

// The library's twin of wallShape: same centre, radius and height.
std::unique_ptr<OdDbSurface> wallSurface(int i) {
  OdDbCircle circle;
  circle.setCenter({i * 10.0, 0, 0});
  circle.setRadius(kRadius);
  auto surface = std::make_unique<OdDbExtrudedSurface>();
  OdDbSweepOptions options;
  surface->createExtrudedSurface(&circle, {0, 0, kHeight}, options);
  return surface;
}

// The twin of revolvedShape, with the arc given by angles: from -90 to 90 degrees about (10i + 2,
// 1) it starts at (10i + 2, 0), passes (10i + 3, 1) and ends at (10i + 2, 2), the three points
// used there.
std::unique_ptr<OdDbSurface> revolvedSurface(int i) {
  OdDbArc arc;
  arc.setCenter({i * 10.0 + 2, 1, 0});
  arc.setRadius(1);
  arc.setStartAngle(-M_PI / 2);
  arc.setEndAngle(M_PI / 2);
  auto surface = std::make_unique<OdDbRevolvedSurface>();
  OdDbRevolveOptions options;
  surface->createRevolvedSurface(&arc, {i * 10.0, 0, 0}, OdGeVector3d::kYAxis, M_PI, 0, options);
  return surface;
}

std::unique_ptr<OdDbSurface> squareSurface(int i) {
  OdDbPolyline outline;
  for (const OdGePoint2d& p : {OdGePoint2d(i * 10.0, 0), OdGePoint2d(i * 10.0 + 1, 0), OdGePoint2d(i * 10.0 + 1, 1),
                               OdGePoint2d(i * 10.0, 1)})
    outline.addVertexAt(outline.numVerts(), p);
  outline.setClosed(true);
  std::vector<OdDbRegion*> regions;
  // The regions are the caller's to free. The at(0) below throws when none was made, so the delete
  // is reached only with a region in the list.
  OdDbRegion::createFromCurves({&outline}, regions);
  auto surface = std::make_unique<OdDbPlaneSurface>();
  surface->createFromRegion(regions.at(0));
  delete regions[0];
  return surface;
}

// The four bounds are parameters of the plane, counted from its origin at x = 10i, which gives a
// unit square like squareSurface's.
TopoDS_Shape squareShape(int i) {
  return BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(i * 10.0, 0, 0), gp_Dir(0, 0, 1)), 0, 1, 0, 1).Face();
}

// The library checks every face's curvature before an offset or a
// thickening; the direct side does what the modeller does with it.
bool crossesItself(const TopoDS_Shape& shape, double distance) {
  for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
    const TopoDS_Face& face = TopoDS::Face(faces.Current());
    BRepAdaptor_Surface surface(face);
    // A plane has no curvature to run into, so the thickened squares cost only this type test.
    if (surface.GetType() == GeomAbs_Plane)
      continue;
    double u1, u2, v1, v2;
    BRepTools::UVBounds(face, u1, u2, v1, v2);
    // Nine steps each way, both borders included, sample 81 points of the face.
    for (int a = 0; a <= 8; ++a)
      for (int b = 0; b <= 8; ++b) {
        BRepLProp_SLProps props(surface, u1 + (u2 - u1) * a / 8, v1 + (v2 - v1) * b / 8, 2, Precision::Confusion());
        // A product of 1 means the offset reaches the centre of curvature, where the surface
        // folds. A wall of radius 2 has curvature 0.5 in size, and 0.5 * 0.5 is at most 0.25, so
        // the walls go through all 81 points without an early return.
        if (props.IsCurvatureDefined() && std::max(props.MaxCurvature(), props.MinCurvature()) * distance >= 1)
          return true;
      }
  }
  return false;
}

void BM_NurbsConvertThroughTheSurface(benchmark::State& state) {
  std::vector<std::unique_ptr<OdDbSurface>> surfaces;
  // Odd indices are revolved and even ones are walls, 100 of each; the direct side must keep the
  // same split.
  for (int i = 0; i < kSurfaces; ++i)
    surfaces.push_back(i % 2 ? revolvedSurface(i) : wallSurface(i));
  double total = 0;
  for (auto _ : state) {
    total = 0;
    for (const auto& surface : surfaces) {
      std::vector<OdDbNurbSurface*> pieces;
      if (surface->convertToNurbSurface(pieces) != eOk)
        state.SkipWithError("conversion failed");
      // The pieces belong to the caller, so each is deleted once measured, within the timed pass.
      for (OdDbNurbSurface* piece : pieces) {
        total += areaOf(*piece);
        delete piece;
      }
    }
  }
  // One pass should give about 100 * 62.83 + 100 * 26.02 = 8,885, since rational NURBS represent
  // both surfaces exactly.
  state.counters["area"] = total;
}

void BM_NurbsConvertDirectly(benchmark::State& state) {
  std::vector<TopoDS_Shape> shapes;
  for (int i = 0; i < kSurfaces; ++i)
    shapes.push_back(i % 2 ? revolvedShape(i) : wallShape(i));
  double total = 0;
  for (auto _ : state) {
    total = 0;
    for (const TopoDS_Shape& shape : shapes) {
      // The copy duplicates the geometry but not any mesh, so every pass converts from the same
      // untouched shape.
      BRepBuilderAPI_NurbsConvert convert(BRepBuilderAPI_Copy(shape, true, false).Shape(), true);
      // IsDone comes first because Shape() throws when the conversion has not succeeded.
      if (!convert.IsDone() || !BRepCheck_Analyzer(convert.Shape()).IsValid())
        state.SkipWithError("conversion failed");
      // Faces are measured one at a time, as the library side measures its pieces.
      for (TopExp_Explorer faces(convert.Shape(), TopAbs_FACE); faces.More(); faces.Next())
        total += areaOf(faces.Current());
    }
  }
  state.counters["area"] = total;
}

void BM_OffsetThroughTheSurface(benchmark::State& state) {
  std::vector<std::unique_ptr<OdDbSurface>> walls;
  for (int i = 0; i < kSurfaces; ++i)
    walls.push_back(wallSurface(i));
  double total = 0;
  for (auto _ : state) {
    total = 0;
    for (const auto& wall : walls) {
      OdDbEntity* made = nullptr;
      if (OdDbSurface::createOffsetSurface(wall.get(), kOffset, made) != eOk)
        state.SkipWithError("offset failed");
      // Takes ownership of the new surface, which is freed at the end of this turn after its area
      // is read.
      std::unique_ptr<OdDbEntity> owned(made);
      total += areaOf(*static_cast<OdDbSurface*>(made));
    }
  }
  // A radius grown to 2.5 gives about 15,708 over the 200 walls and one shrunk to 1.5 about 9,425,
  // so a mismatch with the direct side can mean opposite offset directions.
  state.counters["area"] = total;
}

void BM_OffsetDirectly(benchmark::State& state) {
  std::vector<TopoDS_Shape> walls;
  for (int i = 0; i < kSurfaces; ++i)
    walls.push_back(wallShape(i));
  double total = 0;
  for (auto _ : state) {
    total = 0;
    for (const TopoDS_Shape& wall : walls) {
      const TopoDS_Shape copy = BRepBuilderAPI_Copy(wall, true, false).Shape();
      // The answer decides nothing here; it is only kept from being optimised away so that the
      // check's time counts.
      benchmark::DoNotOptimize(crossesItself(copy, kOffset));
      BRepOffsetAPI_MakeOffsetShape offset;
      // The simple method computes no intersections between offset faces, which a single wall does
      // not need.
      offset.PerformBySimple(copy, kOffset);
      if (!offset.IsDone() || !BRepCheck_Analyzer(offset.Shape()).IsValid())
        state.SkipWithError("offset failed");
      total += areaOf(offset.Shape());
    }
  }
  state.counters["area"] = total;
}

void BM_ThickenThroughTheSurface(benchmark::State& state) {
  std::vector<std::unique_ptr<OdDbSurface>> squares;
  for (int i = 0; i < kSurfaces; ++i)
    squares.push_back(squareSurface(i));
  double total = 0;
  for (auto _ : state) {
    total = 0;
    for (const auto& square : squares) {
      OdDb3dSolid* solid = nullptr;
      if (square->thicken(kThickness, false, solid) != eOk)
        state.SkipWithError("thickening failed");
      std::unique_ptr<OdDb3dSolid> owned(solid);
      total += massPropVolume(*solid);
    }
  }
  // A unit square thickened by 2 holds a volume of 2, so 200 of them should come to 400.
  state.counters["volume"] = total;
}

void BM_ThickenDirectly(benchmark::State& state) {
  std::vector<TopoDS_Shape> squares;
  for (int i = 0; i < kSurfaces; ++i)
    squares.push_back(squareShape(i));
  double total = 0;
  for (auto _ : state) {
    total = 0;
    for (const TopoDS_Shape& square : squares) {
      const TopoDS_Shape copy = BRepBuilderAPI_Copy(square, true, false).Shape();
      benchmark::DoNotOptimize(crossesItself(copy, kThickness));
      BRepOffset_MakeOffset offset;
      // The final true asks for thickening, a closed solid between the square and its offset,
      // without which there would be no volume to measure.
      offset.Initialize(copy, kThickness, Precision::Confusion(), BRepOffset_Skin, false, false,
                        GeomAbs_Intersection, true);
      offset.MakeOffsetShape();
      if (!offset.IsDone() || !BRepCheck_Analyzer(offset.Shape()).IsValid())
        state.SkipWithError("thickening failed");
      GProp_GProps props;
      // This volume stands for the library's own check after thickening. measuredVolume then
      // integrates again as the measurement proper, so both calls belong to the timed work.
      BRepGProp::VolumeProperties(offset.Shape(), props);
      benchmark::DoNotOptimize(props.Mass() > 0);
      total += measuredVolume(offset.Shape());
    }
  }
  state.counters["volume"] = total;
}

const int kSplines = 1000, kKnotsEach = 10, kPoles = 10;

// The knots of a clamped cubic of ten poles: 0 0 0 0 1 ... 6 7 7 7 7.
std::vector<double> flatKnots() {
  // Four zeros, the six values 1 to 6 and four sevens make 14 knots, the poles plus the degree
  // plus one that a cubic needs.
  std::vector<double> knots = {0, 0, 0, 0};
  for (int k = 1; k < kPoles - 3; ++k)
    knots.push_back(k);
  for (int i = 0; i < 4; ++i)
    knots.push_back(kPoles - 3);
  return knots;
}

// The middle of the k-th of ten equal parts of 0 to 7: 0.35, 1.05 and so on to 6.65. None falls on
// a whole number, so every insertion makes a new knot and adds exactly one pole.
double knotAt(int k) {
  return (kPoles - 3) * (k + 0.5) / kKnotsEach;
}

void BM_InsertKnotsThroughTheSpline(benchmark::State& state) {
  OdGePoint3dArray points;
  for (int i = 0; i < kPoles; ++i)
    points.append(OdGePoint3d(i, (i % 2) * 2.0, 0));
  OdGeKnotVector knots;
  for (double k : flatKnots())
    knots.append(k);
  int total = 0;
  for (auto _ : state) {
    total = 0;
    for (int s = 0; s < kSplines; ++s) {
      // A fresh spline each time, since the insertions grow it from 10 to 20 control points.
      OdDbSpline spline;
      spline.setNurbsData(3, false, false, false, points, knots, OdGeDoubleArray(), 0);
      for (int k = 0; k < kKnotsEach; ++k)
        if (spline.insertKnot(knotAt(k)) != eOk)
          state.SkipWithError("insertion failed");
      total += spline.numControlPoints();
    }
  }
  // 1,000 splines of 20 control points give 20,000.
  state.counters["poles"] = total;
}

void BM_InsertKnotsDirectly(benchmark::State& state) {
  const std::vector<double> flat = flatKnots();
  int total = 0;
  for (auto _ : state) {
    total = 0;
    for (int s = 0; s < kSplines; ++s) {
      // The stored data, as a spline keeps them.
      std::vector<gp_Pnt> poles;
      for (int i = 0; i < kPoles; ++i)
        poles.emplace_back(i, (i % 2) * 2.0, 0);
      std::vector<double> knots = flat;
      // The curve is rebuilt from the flat data for every insertion instead of being kept, because
      // reading and writing back the stored data is part of what is compared.
      for (int k = 0; k < kKnotsEach; ++k) {
        // The modeller's arrays count from 1 here, hence the shift by one when filling them.
        TColgp_Array1OfPnt pointArray(1, static_cast<int>(poles.size()));
        for (size_t i = 0; i < poles.size(); ++i)
          pointArray(static_cast<int>(i) + 1) = poles[i];
        // The curve wants distinct knots with multiplicities. The first time, the 14 flat knots
        // become 0 to 7 with multiplicities 4, 1, 1, 1, 1, 1, 1, 4; their sum must stay poles plus
        // degree plus one or the constructor throws.
        std::vector<double> distinct;
        std::vector<int> mults;
        for (double knot : knots) {
          if (!distinct.empty() && knot - distinct.back() <= 1e-9) {
            ++mults.back();
          } else {
            distinct.push_back(knot);
            mults.push_back(1);
          }
        }
        TColStd_Array1OfReal knotArray(1, static_cast<int>(distinct.size()));
        TColStd_Array1OfInteger multArray(1, static_cast<int>(distinct.size()));
        for (size_t i = 0; i < distinct.size(); ++i) {
          knotArray(static_cast<int>(i) + 1) = distinct[i];
          multArray(static_cast<int>(i) + 1) = mults[i];
        }
        Handle(Geom_BSplineCurve) curve = new Geom_BSplineCurve(pointArray, knotArray, multArray, 3);
        const double u = knotAt(k);
        if (u < curve->FirstParameter() || u > curve->LastParameter())
          state.SkipWithError("outside the range");
        const int before = curve->NbPoles();
        curve->InsertKnot(u, 1, 1e-9, true);
        // A knot that only met an existing one at full multiplicity would add no pole, so the
        // count proves the insertion.
        if (curve->NbPoles() != before + 1)
          state.SkipWithError("insertion failed");
        // All poles are read back, not just the new one, because an insertion also moves its
        // neighbours.
        poles.clear();
        for (int i = 1; i <= curve->NbPoles(); ++i)
          poles.push_back(curve->Pole(i));
        // The sequence repeats each knot by its multiplicity, the flat form the next turn starts
        // from, with 15 values after the first insertion. It is copied out before the curve goes
        // out of scope.
        const TColStd_Array1OfReal& sequence = curve->KnotSequence();
        knots.assign(sequence.begin(), sequence.end());
      }
      total += static_cast<int>(poles.size());
    }
  }
  state.counters["poles"] = total;
}

}  // namespace

// Each library benchmark is registered just before its direct twin, so their times and counters
// stand next to each other in the report.
BENCHMARK(BM_NurbsConvertThroughTheSurface)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NurbsConvertDirectly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetThroughTheSurface)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetDirectly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThickenThroughTheSurface)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThickenDirectly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertKnotsThroughTheSpline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertKnotsDirectly)->Unit(benchmark::kMillisecond);
