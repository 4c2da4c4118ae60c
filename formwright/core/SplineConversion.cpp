/*
 * Converts a curve into one control-point spline. The kind of curve first decides a degree: 0
 * takes the curve's own spline, while a higher one explodes the curve, turns each piece into a
 * spline of at least that degree and joins the pieces in order onto a growing result. A piece that
 * can't be converted or joined ends the whole conversion with null.
 */
#include "core/SplineConversion.h"

#include <cmath>
#include <memory>

#include "core/RegionBoundaries.h"
#include "oda/Db2dPolyline.h"
#include "oda/Db3dPolyline.h"
#include "oda/DbHelix.h"
#include "oda/DbPolyline.h"

namespace {

// Ends closer than this are one joint.
const OdGeTol kJoint(1e-10, 1e-8);

// The degree the kind of curve asks for, or 0 when it keeps its own
// spline.
int degreeFor(const OdDbEntity* curve) {
  // A polyline of straight segments gives 1; a single bulge among them makes it 2, since a
  // rational quadratic can follow an arc exactly and a line can be raised to it.
  if (odrxCast<OdDbHelix>(curve))
    return 3;
  if (auto* polyline = odrxCast<OdDbPolyline>(curve))
    return polyline->hasBulges() ? 2 : 1;
  if (auto* polyline = odrxCast<OdDb2dPolyline>(curve)) {
    if (polyline->polyType() == OdDb::k2dFitCurvePoly)
      return 2;
    if (polyline->polyType() != OdDb::k2dSimplePoly)
      return 0;
    // The temporary lightweight copy serves only to ask about bulges; if the conversion fails, the
    // degree is 1.
    OdDbPolyline copy;
    return copy.convertFrom(polyline) == eOk && copy.hasBulges() ? 2 : 1;
  }
  if (auto* polyline = odrxCast<OdDb3dPolyline>(curve))
    return polyline->polyType() == OdDb::k3dSimplePoly ? 1 : 0;
  return 0;
}

// The piece as a control-point spline of at least the degree; null when
// it has none.
std::unique_ptr<OdDbSpline> splineOfPiece(const OdDbCurve* piece, int degree) {
  std::unique_ptr<OdDbSpline> spline;
  if (auto* own = odrxCast<OdDbSpline>(piece)) {
    // Cloned because the type change, the elevation and a later reversal would otherwise alter the
    // caller's piece.
    spline.reset(static_cast<OdDbSpline*>(own->clone()));
  } else {
    OdDbSpline* made = nullptr;
    if (piece->getSpline(made) != eOk)
      return nullptr;
    spline.reset(made);
  }
  if (!spline || spline->setType(OdDbSpline::kControlPoints) != eOk)
    return nullptr;
  // The degree is only ever raised: a cubic piece stays cubic when 2 is asked for.
  if (spline->degree() < degree && spline->elevateDegree(degree) != eOk)
    return nullptr;
  return spline;
}

bool endsOf(const OdDbSpline& spline, OdGePoint3d& start, OdGePoint3d& end) {
  return spline.getStartPoint(start) == eOk && spline.getEndPoint(end) == eOk;
}

// Joins the piece to the result where they meet, turning either round as
// the joint asks; the result keeps its direction.
bool joinPiece(OdDbSpline& result, OdDbSpline& piece) {
  OdGePoint3d start, end, pieceStart, pieceEnd;
  if (!endsOf(result, start, end) || !endsOf(piece, pieceStart, pieceEnd))
    return false;
  // The join works only at the result's end, so a joint at its start is handled by reversing. With
  // a result A to B and a piece C to A, they become B to A and A to C, join as B to C, and the
  // last reversal gives C to B through A. If no ends meet, nothing is turned and joinSplines
  // decides.
  const bool atStart = start.isEqualTo(pieceStart, kJoint) || start.isEqualTo(pieceEnd, kJoint);
  const bool turnPiece = atStart ? start.isEqualTo(pieceEnd, kJoint) : end.isEqualTo(pieceEnd, kJoint);
  if (atStart && result.reverseCurve() != eOk)
    return false;
  if (turnPiece && piece.reverseCurve() != eOk)
    return false;
  if (!joinSplines(&result, &piece))
    return false;
  return !atStart || result.reverseCurve() == eOk;
}

}  // namespace

OdDbSpline* buildSplineFromSegments(const std::vector<OdDbEntity*>& pieces, int degree) {
  std::unique_ptr<OdDbSpline> result;
  for (const OdDbEntity* entity : pieces) {
    auto* curve = odrxCast<OdDbCurve>(entity);
    double start = 0, end = 0;
    // A piece with almost no parameter span has no usable direction for a joint, so it is passed
    // over, as is an entity that isn't a curve.
    if (!curve || curve->getStartParam(start) != eOk || curve->getEndParam(end) != eOk ||
        std::fabs(end - start) <= 1e-6)
      continue;
    std::unique_ptr<OdDbSpline> piece = splineOfPiece(curve, degree);
    if (!piece)
      return nullptr;
    if (!result)
      result = std::move(piece);
    else if (!joinPiece(*result, *piece))
      return nullptr;
  }
  return result.release();
}

OdDbSpline* convertPolylineToSpline(const OdDbEntity* curve) {
  auto* asCurve = odrxCast<OdDbCurve>(curve);
  if (!asCurve)
    return nullptr;
  const int degree = degreeFor(curve);
  if (degree == 0) {
    OdDbSpline* own = nullptr;
    return asCurve->getSpline(own) == eOk ? own : nullptr;
  }
  std::vector<OdDbEntity*> pieces;
  if (curve->explode(pieces) != eOk)
    return nullptr;
  // The result is built from clones and new splines, so the exploded pieces can be deleted whether
  // or not it succeeded.
  OdDbSpline* spline = buildSplineFromSegments(pieces, degree);
  for (OdDbEntity* piece : pieces)
    delete piece;
  return spline;
}
