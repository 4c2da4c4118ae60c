// The vertices of the polylines whose vertices are objects of their own,
// as their curves read them.
#pragma once
#include <vector>

#include "oda/Db2dPolyline.h"
#include "oda/Db3dPolyline.h"

namespace qvoda {

// The vertices that lie on the curve, in order: all but the control
// vertices of a spline fit, and none that are erased.
std::vector<const OdDb2dVertex*> curveVertices(const OdDb2dPolyline& polyline);
std::vector<const OdDb3dPolylineVertex*> curveVertices(const OdDb3dPolyline& polyline);

}  // namespace qvoda
