// The one way the modeller edits a shape. A step builds its result from
// working copies of its operands; a throw, an algorithm that reports no
// result or a result the modeller's checker rejects leaves the caller's
// shapes untouched and turns into an error code.
#pragma once
#include <BRepBuilderAPI_MakeShape.hxx>
#include <TopoDS_Shape.hxx>

#include <functional>

#include "oda/OdResult.h"

namespace qvoda {

// A deep copy whose sub-shapes come in the same order as the original's, so
// face and edge numbers taken on the original address the same sub-shapes
// on the copy. Algorithms may widen tolerances of what they are given: they
// get copies, never the stored shape.
TopoDS_Shape workingCopy(const TopoDS_Shape& shape);

// The algorithm's shape, or a null shape when it reports no result or
// errors.
TopoDS_Shape doneShape(BRepBuilderAPI_MakeShape& algorithm);

// Runs the step and hands back its shape in result when it succeeded and
// checks valid; otherwise result is untouched and failure comes back.
// A step returns a null shape to say it could not build anything.
OdResult guardedShape(const std::function<TopoDS_Shape()>& step, TopoDS_Shape& result,
                      OdResult failure = eGeneralModelingFailure);

}  // namespace qvoda
