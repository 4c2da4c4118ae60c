/*
 * Builds Boolean results and section edges from two shapes, and collects sub-shapes into a single
 * shape. Both modelling functions refuse a null input first, then work on copies inside
 * guardedShape, so the shapes passed in are not the ones the algorithms receive. A Boolean runs on
 * copies with their placement worked into the geometry and is then simplified, while a section is
 * computed on plain working copies. The gathering helpers run outside the guard.
 */
#include "ShapeBooleans.h"

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <memory>

#include "KernelGuard.h"

namespace qvoda {

namespace {

// These two-shape constructors run the operation at once, so the object returned already holds its
// result or its errors. Order matters for the cut, which removes b from a. An operation outside
// the three gives a null pointer, which the caller has to test.
std::unique_ptr<BRepAlgoAPI_BooleanOperation> algorithmFor(OdDb::BoolOperType operation, const TopoDS_Shape& a,
                                                           const TopoDS_Shape& b) {
  switch (operation) {
    case OdDb::kBoolUnite:
      return std::make_unique<BRepAlgoAPI_Fuse>(a, b);
    case OdDb::kBoolIntersect:
      return std::make_unique<BRepAlgoAPI_Common>(a, b);
    case OdDb::kBoolSubtract:
      return std::make_unique<BRepAlgoAPI_Cut>(a, b);
  }
  return nullptr;
}

// Moving the geometry drops the curves that edges keep in the parameters
// of planar faces; without them the Booleans and the validity check work
// them out again at every query, so they are stored once on the copy.
void storeCurvesOnPlanes(const TopoDS_Shape& copy) {
  for (TopExp_Explorer face(copy, TopAbs_FACE); face.More(); face.Next())
    for (TopExp_Explorer edge(face.Current(), TopAbs_EDGE); edge.More(); edge.Next())
      BRepLib::BuildPCurveForEdgeOnPlane(TopoDS::Edge(edge.Current()), TopoDS::Face(face.Current()));
}

// A working copy whose geometry sits where the shape is placed: the
// Booleans run much slower on shapes that carry their placement as a
// location.
TopoDS_Shape placedCopy(const TopoDS_Shape& shape) {
  // The location is taken off before the transformation is applied, otherwise the shape would be
  // moved twice: a box placed at x = 10 would end up at x = 20. The final true makes the
  // transformation rewrite the geometry; without it a plain move would be stored as a location
  // again.
  const TopLoc_Location placement = shape.Location();
  if (placement.IsIdentity())
    return workingCopy(shape);
  TopoDS_Shape copy =
      BRepBuilderAPI_Transform(shape.Located(TopLoc_Location()), placement.Transformation(), true).Shape();
  storeCurvesOnPlanes(copy);
  return copy;
}

}  // namespace

OdResult booleanShape(OdDb::BoolOperType operation, const TopoDS_Shape& a, const TopoDS_Shape& b,
                      TopoDS_Shape& result) {
  if (a.IsNull() || b.IsNull())
    return eInvalidInput;
  return guardedShape([&] {
    std::unique_ptr<BRepAlgoAPI_BooleanOperation> algorithm = algorithmFor(operation, placedCopy(a), placedCopy(b));
    TopoDS_Shape made = algorithm ? doneShape(*algorithm) : TopoDS_Shape();
    // The null test comes first because made is also null when there is no algorithm, and
    // HasErrors must not be reached then.
    if (made.IsNull() || algorithm->HasErrors())
      return TopoDS_Shape();
    ShapeUpgrade_UnifySameDomain unify(made, true, true, false);
    unify.Build();
    return unify.Shape();
  }, result);
}

OdResult sectionShape(const TopoDS_Shape& a, const TopoDS_Shape& b, TopoDS_Shape& result) {
  if (a.IsNull() || b.IsNull())
    return eInvalidInput;
  return guardedShape([&] {
    // The false holds back the computation, so the two settings below take effect before Build
    // runs.
    BRepAlgoAPI_Section section(workingCopy(a), workingCopy(b), false);
    section.ComputePCurveOn1(true);
    section.Approximation(true);
    section.Build();
    return section.HasErrors() ? TopoDS_Shape() : doneShape(section);
  }, result);
}

// Stops at the first match, so it costs less than gathering when only presence matters.
bool hasSubShape(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind) {
  return !shape.IsNull() && TopExp_Explorer(shape, kind).More();
}

TopoDS_Shape gatherShapes(const std::vector<TopoDS_Shape>& shapes) {
  if (shapes.size() == 1)
    return shapes.front();
  if (shapes.empty())
    return TopoDS_Shape();
  TopoDS_Compound compound;
  BRep_Builder builder;
  builder.MakeCompound(compound);
  for (const TopoDS_Shape& shape : shapes)
    builder.Add(compound, shape);
  return compound;
}

// The explorer meets a shared sub-shape once for each parent: the edges of a box come up 24 times,
// not 12. Solids lying side by side in a compound are met once each.
TopoDS_Shape gatherSubShapes(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind) {
  std::vector<TopoDS_Shape> found;
  for (TopExp_Explorer it(shape, kind); it.More(); it.Next())
    found.push_back(it.Current());
  return gatherShapes(found);
}

}  // namespace qvoda
