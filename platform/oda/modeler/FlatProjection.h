// The flat projection's core for the library's own modelling code: what a
// view shows of shapes, and where its flat result sits in the world.
#pragma once
#include <TopoDS_Shape.hxx>

#include <memory>
#include <vector>

#include "oda/DbFlatProjection.h"
#include "oda/GeMatrix3d.h"

namespace qvoda {

// The curves a view shows of the bodies, as oddbFlatProjection gives them.
// The kernel may throw: call it inside kernelCall.
void projectBodies(const TopoDS_Shape& bodies, const OdDbFlatProjectionView& view,
                   std::vector<std::unique_ptr<OdDbEntity>>& visible, std::vector<std::unique_ptr<OdDbEntity>>& hidden);

// Takes the flat result of the view back to the plane through the view's
// centre square to its direction.
OdGeMatrix3d viewFrameToWorld(const OdDbFlatProjectionView& view);

}  // namespace qvoda
