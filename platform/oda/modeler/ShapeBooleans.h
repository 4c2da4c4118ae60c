// Boolean operations on the modeller's shapes, shared by solids, regions
// and surfaces.
#pragma once
#include <TopAbs_ShapeEnum.hxx>
#include <TopoDS_Shape.hxx>

#include <vector>

#include "oda/DbBoolOperType.h"
#include "oda/OdResult.h"

namespace qvoda {

// a united with, intersected with or less b, built on working copies and
// tidied so that faces and edges continuing each other on one surface or
// curve become one; through the guard, so result is untouched on failure.
// An empty result comes back as an empty compound.
OdResult booleanShape(OdDb::BoolOperType operation, const TopoDS_Shape& a, const TopoDS_Shape& b,
                      TopoDS_Shape& result);
// The edges where a and b cross (through the guard).
OdResult sectionShape(const TopoDS_Shape& a, const TopoDS_Shape& b, TopoDS_Shape& result);
bool hasSubShape(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind);
// Shapes as one shape: the only one itself, several in a compound, none as
// a null shape.
TopoDS_Shape gatherShapes(const std::vector<TopoDS_Shape>& shapes);
// The shape's sub-shapes of that kind as one shape: the only one itself,
// several in a compound, none as a null shape.
TopoDS_Shape gatherSubShapes(const TopoDS_Shape& shape, TopAbs_ShapeEnum kind);

}  // namespace qvoda
