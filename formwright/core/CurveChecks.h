// Whether a curve can serve as a profile or path: degenerate curves and
// curves that cross or touch themselves can't.
#pragma once
#include "oda/DbObject.h"

// True for a null object, a flat helix that overlaps itself, a spline or
// polyline (lightweight, 2D, 3D) that degenerates into a point (or, closed,
// into a line) or meets itself anywhere but at its own joints, and a
// spline that the sweep options refuse as a path. Other curves are taken.
bool isCurveSelfIntersecting(const OdDbObject* curve);
// The same for the object of the id; false when it can't be opened.
bool isCurveSelfIntersectingById(const OdDbObjectId& id);
