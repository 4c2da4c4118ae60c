// The one way the modeller edits a shape. A step builds its result from
// working copies of its operands; a throw, an algorithm that reports no
// result or a result the modeller's checker rejects leaves the caller's
// shapes untouched and turns into an error code.
#pragma once
#include <BRepBuilderAPI_MakeShape.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Shape.hxx>

#include <functional>
#include <new>

#include "oda/OdResult.h"

namespace qvoda {

// Every call into the kernel goes through one of these: what the kernel
// throws (its failures, memory running out) becomes the fallback value;
// what the drawing library throws passes on to its caller.
template <class Result, class Call>
Result kernelValue(Result fallback, Call&& call) {
  try {
    return call();
  } catch (const Standard_Failure&) {
    return fallback;
  } catch (const std::bad_alloc&) {
    return fallback;
  }
}

// A call that answers a status: `failure` when the kernel throws.
template <class Call>
OdResult kernelCall(Call&& call, OdResult failure = eGeneralModelingFailure) {
  return kernelValue(failure, std::forward<Call>(call));
}

// True when the shape's measures are numbers: it lies within the range the
// kernel still calls finite, so that its length, area and volume are.
bool finiteSized(const TopoDS_Shape& shape);

// The shape the step builds; a null shape when the kernel throws, the step
// builds nothing, or its shape is too large for its measures to be finite.
TopoDS_Shape kernelShape(const std::function<TopoDS_Shape()>& step);

// A deep copy whose sub-shapes come in the same order as the original's, so
// face and edge numbers taken on the original address the same sub-shapes
// on the copy. Algorithms may widen tolerances of what they are given: they
// get copies, never the stored shape.
TopoDS_Shape workingCopy(const TopoDS_Shape& shape);

// The algorithm's shape, or a null shape when it reports no result or
// errors.
TopoDS_Shape doneShape(BRepBuilderAPI_MakeShape& algorithm);

// Runs the step and hands back its shape in result when it succeeded,
// checks valid and is finite in size (see kernelShape); otherwise result is
// untouched and failure comes back.
// A step returns a null shape to say it could not build anything.
OdResult guardedShape(const std::function<TopoDS_Shape()>& step, TopoDS_Shape& result,
                      OdResult failure = eGeneralModelingFailure);

}  // namespace qvoda
