#include "KernelGuard.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <Standard_Failure.hxx>

#include <atomic>

#include "oda/ModellerFaults.h"

namespace {

std::atomic<bool> failNextStep{false};
std::atomic<bool> failEveryStep{false};

}  // namespace

void odFailNextModellerStep() { failNextStep = true; }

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
  if (failNextStep.exchange(false) || failEveryStep)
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
