// The modeller's side of a 3D solid, shared by the files that build, cut
// and measure solids.
#pragma once
#include <TopoDS_Shape.hxx>

#include "oda/Db3dSolid.h"

struct OdDb3dSolid::Shape {
  TopoDS_Shape shape;
};

// Lists the solid's faces and edges by number, as the solid's listing shows
// them.
void odListSolidSubents(const TopoDS_Shape& shape);
