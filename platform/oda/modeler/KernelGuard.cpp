#include "KernelGuard.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <Standard_Failure.hxx>

#include <atomic>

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

OdResult guardedShape(const std::function<TopoDS_Shape()>& step, TopoDS_Shape& result, OdResult failure) {
  if (failThisStep() || failEveryStep)
    return failure;
  try {
    TopoDS_Shape made = step();
    if (made.IsNull() || !BRepCheck_Analyzer(made).IsValid())
      return failure;
    result = made;
    return eOk;
  } catch (const Standard_Failure&) {
    return failure;
  }
}

}  // namespace qvoda
