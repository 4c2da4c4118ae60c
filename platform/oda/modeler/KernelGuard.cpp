#include "KernelGuard.h"
#include "PlannedFaults.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <Bnd_Box.hxx>
#include <Precision.hxx>

#include <atomic>
#include <cmath>

#include "oda/ModellerFaults.h"

namespace {

// Steps to run before the planned failure; negative when none is planned.
std::atomic<int> stepsBeforeFailure{-1};

// Counts the step down: true when it is the one to fail.
bool failThisStep() {
  int left = stepsBeforeFailure.load();
  while (left >= 0 && !stepsBeforeFailure.compare_exchange_weak(left, left - 1)) {
  }
  return left == 0;
}

// Set while every step is to fail.
std::atomic<bool> failEveryStep{false};

}  // namespace

void odFailNextModellerStep() { stepsBeforeFailure = 0; }
void odFailModellerStepAfter(int steps) { stepsBeforeFailure = steps < 0 ? -1 : steps; }
bool odModellerFaultPending() { return stepsBeforeFailure.load() >= 0; }

void odFailModellerSteps(bool on) { failEveryStep = on; }

namespace qvoda {

TopoDS_Shape workingCopy(const TopoDS_Shape& shape) {
  if (shape.IsNull())
    return shape;
  return BRepBuilderAPI_Copy(shape, Standard_True, Standard_False).Shape();
}

TopoDS_Shape doneShape(BRepBuilderAPI_MakeShape& algorithm) {
  return algorithm.IsDone() ? algorithm.Shape() : TopoDS_Shape();
}

bool finiteSized(const TopoDS_Shape& shape) {
  return kernelValue(false, [&] {
    Bnd_Box box;
    BRepBndLib::Add(shape, box, false);
    // A shape with no geometry measures nothing; an open box runs to
    // infinity.
    if (box.IsVoid())
      return true;
    if (box.IsOpen())
      return false;
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    // Short of what the kernel calls infinite, a volume (the cube of a
    // size) is still a number.
    for (double v : {x0, y0, z0, x1, y1, z1})
      if (std::isnan(v) || Precision::IsInfinite(v))
        return false;
    return true;
  });
}

TopoDS_Shape kernelShape(const std::function<TopoDS_Shape()>& step) {
  return kernelValue(TopoDS_Shape(), [&] {
    TopoDS_Shape made = step();
    return !made.IsNull() && finiteSized(made) ? made : TopoDS_Shape();
  });
}

bool plannedStepFailure() { return failThisStep() || failEveryStep; }

OdResult guardedShape(const std::function<TopoDS_Shape()>& step, TopoDS_Shape& result, OdResult failure) {
  if (plannedStepFailure())
    return failure;
  return kernelCall(
      [&] {
        TopoDS_Shape made = kernelShape(step);
        if (made.IsNull() || !BRepCheck_Analyzer(made).IsValid())
          return failure;
        result = made;
        return eOk;
      },
      failure);
}

}  // namespace qvoda
