// Sections, slices and flat projections through the drawing library
// against the OpenCASCADE calls it makes, made directly with the same
// copies and checks. Goal: within 1.1x.
// - 200 plane sections of boxes (BRepAlgoAPI_Common with a plane face
//   wider than the solid, validity check) and the regions measured.
// - 200 slices of boxes by a plane (BRepAlgoAPI_Splitter, pieces sorted
//   by side, validity check) and the kept halves measured.
// - The flat projection of 50 boxes and spheres seen from a corner with
//   hidden lines (HLRBRep_Algo, HLRBRep_HLRToShape) and the curves made.
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_Algo.hxx>
#include <HLRBRep_HLRToShape.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <benchmark/benchmark.h>
#include <gp_Ax2.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <memory>
#include <vector>

#include "load_average.h"
#include "solid_measures.h"
#include "oda/Db3dSolid.h"
#include "oda/DbFlatProjection.h"
#include "oda/DbRegion.h"
#include "oda/GeMatrix3d.h"
#include "oda/GePlane.h"

namespace {

// Compares three operations, each written once through the library and once on bare OpenCASCADE
// shapes: sectioning boxes, slicing boxes and projecting a row of boxes and spheres. The bodies
// stand 10 apart along X, and both sides of a pair use the same sizes and cutting planes. Each
// benchmark publishes the area, volume or curve count of its last pass, so a pair can be checked
// for equal results as well as compared for time.
const int kCuts = 200;
const int kProjected = 50;
const double kSize = 4;

std::unique_ptr<OdDb3dSolid> libraryBox(int i) {
  auto solid = std::make_unique<OdDb3dSolid>();
  solid->createBox(kSize, kSize, kSize);
  solid->transformBy(OdGeMatrix3d::translation(OdGeVector3d(i * 10.0, 0, 0)));
  return solid;
}

// The point is the box's lowest corner, so half the size is taken off to centre the box on x = i *
// 10. Box 3 spans x from 28 to 32 and is cut at 30.5.
TopoDS_Shape directBox(int i) {
  return BRepPrimAPI_MakeBox(gp_Pnt(i * 10.0 - kSize / 2, -kSize / 2, -kSize / 2), kSize, kSize, kSize).Shape();
}

// The cutting plane x = i * 10 + 0.5 as a face reaching past the shape.
TopoDS_Face cutterFor(const TopoDS_Shape& shape, int i) {
  Bnd_Box box;
  BRepBndLib::Add(shape, box);
  // SquareExtent is the squared diagonal of the bounding box. For a box of side 4 the diagonal is
  // about 6.93, so the face reaches about 14.9 each way from its origin, well past the solid.
  const double size = 2 * std::sqrt(box.SquareExtent()) + 1;
  return BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(i * 10.0 + 0.5, 0, 0), gp_Dir(1, 0, 0)), -size, size, -size, size)
      .Face();
}

// Must stay the same plane as in cutterFor, or the two sides of a pair cut different pieces.
OdGePlane libraryPlane(int i) { return OdGePlane(OdGePoint3d(i * 10.0 + 0.5, 0, 0), OdGeVector3d(1, 0, 0)); }

double areaOf(const TopoDS_Shape& shape) {
  GProp_GProps props;
  BRepGProp::SurfaceProperties(shape, props);
  return props.Mass();
}

void BM_SectionsThroughTheLibrary(benchmark::State& state) {
  std::vector<std::unique_ptr<OdDb3dSolid>> solids;
  for (int i = 0; i < kCuts; ++i)
    solids.push_back(libraryBox(i));
  double total = 0;
  for (auto _ : state) {
    // Starting again at zero makes the counter the sum of one pass, whatever the number of
    // iterations. With 200 full cuts of 4 by 4 it is 3200.
    total = 0;
    for (int i = 0; i < kCuts; ++i) {
      OdDbRegion* region = nullptr;
      if (solids[i]->getSection(libraryPlane(i), region) == eOk) {
        double area = 0;
        region->getArea(area);
        total += area;
        // The region returned by getSection belongs to the caller.
        delete region;
      }
    }
  }
  state.counters["area"] = total;
  state.counters["load"] = loadAverage();
}

void BM_SectionsDirectly(benchmark::State& state) {
  std::vector<TopoDS_Shape> shapes;
  for (int i = 0; i < kCuts; ++i)
    shapes.push_back(directBox(i));
  double total = 0;
  for (auto _ : state) {
    total = 0;
    for (int i = 0; i < kCuts; ++i) {
      // Copies the geometry but no mesh, so the operation works on its own shape and the prepared
      // ones serve every iteration.
      const TopoDS_Shape copy = BRepBuilderAPI_Copy(shapes[i], true, false).Shape();
      BRepAlgoAPI_Common common(copy, cutterFor(copy, i));
      // A failed or invalid cut adds nothing, so it shows up as a smaller area rather than as an
      // error.
      if (!common.IsDone() || !BRepCheck_Analyzer(common.Shape()).IsValid())
        continue;
      total += areaOf(common.Shape());
    }
  }
  state.counters["area"] = total;
  state.counters["load"] = loadAverage();
}

void BM_SlicesThroughTheLibrary(benchmark::State& state) {
  double total = 0;
  for (auto _ : state) {
    total = 0;
    for (int i = 0; i < kCuts; ++i) {
      // Slicing changes the solid itself, so a new box is needed for each cut and its making is
      // part of the measured time. The direct version makes its box inside the loop too.
      std::unique_ptr<OdDb3dSolid> solid = libraryBox(i);
      OdDb3dSolid* other = nullptr;
      // With false the other half is not asked for; the volume is read from the solid, which now
      // holds the kept half.
      if (solid->getSlice(libraryPlane(i), false, other) == eOk) {
        total += massPropVolume(*solid);
      }
      delete other;
    }
  }
  state.counters["volume"] = total;
  state.counters["load"] = loadAverage();
}

void BM_SlicesDirectly(benchmark::State& state) {
  double total = 0;
  for (auto _ : state) {
    total = 0;
    for (int i = 0; i < kCuts; ++i) {
      const TopoDS_Shape box = directBox(i);
      const TopoDS_Shape copy = BRepBuilderAPI_Copy(box, true, false).Shape();
      TopTools_ListOfShape arguments, tools;
      arguments.Append(copy);
      tools.Append(cutterFor(copy, i));
      BRepAlgoAPI_Splitter splitter;
      splitter.SetArguments(arguments);
      splitter.SetTools(tools);
      splitter.Build();
      if (!splitter.IsDone() || !BRepCheck_Analyzer(splitter.Shape()).IsValid())
        continue;
      TopoDS_Compound kept;
      BRep_Builder builder;
      builder.MakeCompound(kept);
      // The splitter's result holds the pieces from both sides of the plane, so they still have to
      // be sorted.
      for (TopExp_Explorer it(splitter.Shape(), TopAbs_SOLID); it.More(); it.Next()) {
        GProp_GProps props;
        BRepGProp::VolumeProperties(it.Current(), props);
        // A piece's side follows from its centre of mass. Box 3 splits at 30.5 into pieces centred
        // at x = 29.25 and 31.25; the second is kept, with volume 1.5 * 4 * 4 = 24.
        if (props.CentreOfMass().X() >= i * 10.0 + 0.5)
          builder.Add(kept, it.Current());
      }
      if (BRepCheck_Analyzer(kept).IsValid())
        total += measuredVolume(kept);
    }
  }
  state.counters["volume"] = total;
  state.counters["load"] = loadAverage();
}

void BM_FlatShotThroughTheLibrary(benchmark::State& state) {
  std::vector<std::unique_ptr<OdDb3dSolid>> solids;
  OdArray<OdDbEntity*> entities;
  for (int i = 0; i < kProjected; ++i) {
    auto solid = std::make_unique<OdDb3dSolid>();
    if (i % 2)
      solid->createSphere(kSize / 2);
    else
      solid->createBox(kSize, kSize, kSize);
    solid->transformBy(OdGeMatrix3d::translation(OdGeVector3d(i * 10.0, 0, 0)));
    // The array only borrows the pointer; the solid is owned by solids, and moving the unique_ptr
    // there leaves its address unchanged.
    entities.append(solid.get());
    solids.push_back(std::move(solid));
  }
  OdDbFlatProjectionView view;
  view.viewDirection = OdGeVector3d(1, 1, 1);
  view.hiddenLines = true;
  int curves = 0;
  for (auto _ : state) {
    OdArray<OdDbEntity*> visible, hidden;
    oddbFlatProjection(entities, view, visible, hidden);
    curves = static_cast<int>(visible.size() + hidden.size());
    // The caller owns the projected curves, and freeing them falls within the measured time.
    for (OdDbEntity* curve : visible)
      delete curve;
    for (OdDbEntity* curve : hidden)
      delete curve;
  }
  state.counters["curves"] = curves;
  state.counters["load"] = loadAverage();
}

void BM_FlatShotDirectly(benchmark::State& state) {
  // All bodies go into one compound, so that one can hide the edges of another.
  TopoDS_Compound bodies;
  BRep_Builder builder;
  builder.MakeCompound(bodies);
  for (int i = 0; i < kProjected; ++i)
    builder.Add(bodies, i % 2 ? BRepPrimAPI_MakeSphere(gp_Pnt(i * 10.0, 0, 0), kSize / 2).Shape() : directBox(i));
  const gp_Dir eye(1, 1, 1);
  // The frame's main axis is the view direction. Z crossed with (1, 1, 1) gives (-1, 1, 0), a
  // level X axis that keeps world Z upright in the view. An eye along Z would give a zero vector,
  // which gp_Dir rejects.
  const gp_Ax2 frame(gp_Pnt(0, 0, 0), eye, gp_Dir(gp_Vec(0, 0, 1).Crossed(gp_Vec(eye))));
  int curves = 0;
  for (auto _ : state) {
    const TopoDS_Shape copy = BRepBuilderAPI_Copy(bodies, true, false).Shape();
    Handle(HLRBRep_Algo) algo = new HLRBRep_Algo();
    algo->Add(copy);
    algo->Projector(HLRAlgo_Projector(frame));
    // Update needs the shape and the projector set before it, and Hide works on the data Update
    // prepares; the edges can be extracted only after that.
    algo->Update();
    algo->Hide();
    HLRBRep_HLRToShape toShape(algo);
    curves = 0;
    // Sharp edges and outlines are separate results, each split into visible and hidden. A sphere
    // has no sharp edges, so its silhouette comes from the outline compounds.
    for (const TopoDS_Shape& compound :
         {toShape.VCompound(), toShape.OutLineVCompound(), toShape.HCompound(), toShape.OutLineHCompound()}) {
      // An edge class with no edges yields a null shape.
      if (compound.IsNull())
        continue;
      // The extracted edges carry only curves on the projection plane. Without this step
      // BRep_Tool::Curve would find no 3D curve and the count would stay at 0.
      BRepLib::BuildCurves3d(compound);
      for (TopExp_Explorer it(compound, TopAbs_EDGE); it.More(); it.Next()) {
        double first = 0, last = 0;
        if (!BRep_Tool::Curve(TopoDS::Edge(it.Current()), first, last).IsNull())
          ++curves;
      }
    }
  }
  state.counters["curves"] = curves;
  state.counters["load"] = loadAverage();
}

}  // namespace

// Each library case is registered just before its direct counterpart and in the same unit, so the
// ratio can be read from neighbouring rows.
BENCHMARK(BM_SectionsThroughTheLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SectionsDirectly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlicesThroughTheLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlicesDirectly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatShotThroughTheLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatShotDirectly)->Unit(benchmark::kMillisecond);
