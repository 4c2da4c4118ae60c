// Curves as single B-splines, and B-splines into spline entities: what
// getSpline, the spline's own edits and NURBS joins share.
#pragma once
#include <Geom_BSplineCurve.hxx>

#include "CurveGeometry.h"
#include "oda/DbSpline.h"

namespace qvoda {

// The bounded curve from its start to its end as one B-spline (the pieces
// of a curve of several joined); null for an unbounded curve or one the
// modeller can't convert.
Handle(Geom_BSplineCurve) bsplineOfCurve(const OdGeCurveGeometry& geometry);
// Gives the spline the B-spline's NURBS data (fit data dropped), closed
// when its ends meet.
OdResult setSplineFrom(OdDbSpline& spline, const Handle(Geom_BSplineCurve)& curve);

}  // namespace qvoda
