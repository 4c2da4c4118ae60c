/*
 * Turns a bounded curve into one B-spline by converting its smooth pieces and joining them end to
 * end, and loads a B-spline into a spline entity as degree, points, knots and weights. A null
 * curve stands for failure between the two: bsplineOfCurve returns it and setSplineFrom answers it
 * with eNotApplicable, so the calls can be chained.
 */
#include "SplineConversion.h"

#include <GeomConvert.hxx>
#include <GeomConvert_CompCurveToBSplineCurve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>

#include "NurbsData.h"

namespace qvoda {

Handle(Geom_BSplineCurve) bsplineOfCurve(const OdGeCurveGeometry& g) {
  if (g.curve.IsNull() || Precision::IsInfinite(g.first) || Precision::IsInfinite(g.last))
    return nullptr;
  try {
    Handle(Geom_BSplineCurve) whole;
    for (const OdGeCurvePiece& piece : g.smoothPieces()) {
      // Negating the comparison also skips a piece with a NaN bound; if no piece is left, the
      // result stays null.
      if (!(piece.last > piece.first))
        continue;
      Handle(Geom_BSplineCurve) part =
          GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(piece.curve, piece.first, piece.last));
      if (whole.IsNull()) {
        whole = part;
        continue;
      }
      GeomConvert_CompCurveToBSplineCurve join(whole);
      // Pieces whose ends don't meet within 1e-7 make Add fail, and with it the conversion.
      if (!join.Add(part, 1e-7, true))
        return nullptr;
      whole = join.BSplineCurve();
    }
    return whole;
  } catch (const Standard_Failure&) {
    return nullptr;
  }
}

OdResult setSplineFrom(OdDbSpline& spline, const Handle(Geom_BSplineCurve)& curve) {
  if (curve.IsNull())
    return eNotApplicable;
  NurbsData data = nurbsDataOf(curve);
  OdGePoint3dArray points;
  for (const OdGePoint3d& p : data.controlPoints)
    points.append(p);
  OdGeKnotVector knots(data.knotTolerance);
  for (double k : data.knots)
    knots.append(k);
  // Weights stay empty for a non-rational curve, and that emptiness sets the rational flag below.
  OdGeDoubleArray weights;
  for (double w : data.weights)
    weights.append(w);
  const bool closed = curve->StartPoint().Distance(curve->EndPoint()) <= OdGeContext::gTol.equalPoint();
  return spline.setNurbsData(data.degree, !data.weights.empty(), closed, false, points, knots, weights, 0);
}

}  // namespace qvoda
