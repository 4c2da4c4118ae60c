// Curves made into one control-point spline, for the commands that edit
// control points of splines only.
#pragma once
#include <vector>

#include "oda/DbSpline.h"

// A new spline outside any database (the caller's) following the curve:
// polylines and helices are exploded and their pieces joined at the
// degree their kind asks for (lines 1, arcs 2, helices 3); spline-fit
// polylines and other curves give their own spline. Null when the curve
// can't be converted.
OdDbSpline* convertPolylineToSpline(const OdDbEntity* curve);
// The curve pieces joined end to end (turned round where they meet the
// wrong way) into one control-point spline of at least the degree; pieces
// of no length are left out. Null when nothing usable is left or two
// pieces don't join. The pieces stay the caller's.
OdDbSpline* buildSplineFromSegments(const std::vector<OdDbEntity*>& pieces, int degree);
