/*
 * Answers the general questions about a curve entity (points, parameters, lengths, derivatives,
 * plane, extents, spline form) from the geometry its curveGeometry override supplies. Each query
 * asks for that geometry afresh, checks the parameter or distance against its range, then lets the
 * kernel compute. A geometry without pieces is one kernel curve from first to last. One with
 * pieces has a parameter of its own, which is mapped to the basis curve of each piece, so the
 * helpers treat the two kinds apart. Point and distance queries are chained through a parameter.
 */
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BndLib_Add3dCurve.hxx>
#include <Bnd_Box.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GProp_PEquation.hxx>
#include <GeomAPI_ExtremaCurveCurve.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_Line.hxx>
#include <Precision.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <cmath>
#include <memory>

#include "Builtin.h"
#include "KernelGuard.h"
#include "CurveGeometry.h"
#include "PiecewiseCurve.h"
#include "ShapeFiling.h"
#include "SplineConversion.h"
#include "oda/GeCurve3d.h"

using qvoda::fromPnt;
using qvoda::fromVec;
using qvoda::toPnt;

namespace {

// Serves both as the distance within which a point counts as on the curve and as the tolerance of
// the planarity fit.
const double kOnCurve = 1e-6;
// Lengths along curves are integrated to about this.
const double kLengthTolerance = 1e-10;

// The kernel marks an unbounded end with a huge finite number, so the test is the kernel's own and
// not std::isfinite.
bool isFiniteParam(double param) {
  return !Precision::IsInfinite(param);
}

bool inRange(const OdGeCurveGeometry& g, double param) {
  // The slack grows with the parameter, because rounding does: it is 1e-9 up to 1 and 5e-6 at
  // 5000. NaN fails both comparisons and is out of range.
  double slack = 1e-9 * std::max(1.0, std::fabs(param));
  return param >= g.first - slack && param <= g.last + slack;
}

// The parameter at a length along the curve from its start.
bool paramAtLength(const OdGeCurveGeometry& g, double dist, double& param) {
  if (g.pieces.empty()) {
    GCPnts_AbscissaPoint along(kLengthTolerance, g.adaptor(), dist, g.first);
    if (!along.IsDone())
      return false;
    param = along.Parameter();
    // The kernel may run on past the end of the trimmed curve, so a distance longer than the curve
    // is caught here.
    return inRange(g, param);
  }
  double walked = 0;
  for (const OdGeCurvePiece& piece : g.pieces) {
    // A piece without extent has no length to walk, and its scale would be a zero divisor below.
    if (piece.scale() <= 0)
      continue;
    GeomAdaptor_Curve curve(piece.curve, piece.first, piece.last);
    double length = GCPnts_AbscissaPoint::Length(curve, kLengthTolerance);
    // The small allowance lets a distance that rounding has put just past the end of a piece still
    // land on it. The min below then holds it to the length of that piece.
    if (dist <= walked + length + Precision::Confusion()) {
      GCPnts_AbscissaPoint along(kLengthTolerance, curve, std::min(dist - walked, length), piece.first);
      if (!along.IsDone())
        return false;
      // The scale is basis parameter per curve parameter. With a piece running from 2 to 3 over a
      // basis of 0 to 10 the scale is 10, so basis parameter 4 becomes 2 + 4 / 10 = 2.4.
      param = piece.start + (along.Parameter() - piece.first) / piece.scale();
      return inRange(g, param);
    }
    walked += length;
  }
  // The distance is longer than all the pieces together.
  return false;
}

}  // namespace

ODRX_BUILTIN_MEMBERS_NAMED(OdDbCurve, OdDbEntity, nullptr, L"AcDbCurve", L"")

std::vector<OdGeCurvePiece> OdGeCurveGeometry::smoothPieces() const {
  if (!pieces.empty())
    return pieces;
  // The single piece has the same range on the curve and on its basis, so its scale is 1 and
  // callers can loop over pieces in either case.
  return {OdGeCurvePiece{curve, first, last, first, last}};
}

namespace qvoda {

// The list must not be empty, since the range is taken from its first and last piece. The pieces
// have to be in order along the curve.
void setPieces(OdGeCurveGeometry& g, std::vector<OdGeCurvePiece> pieces) {
  g.first = pieces.front().start;
  g.last = pieces.back().end;
  g.curve = new PiecewiseCurve(pieces);
  // The list is moved last, because the lines above still read it.
  g.pieces = std::move(pieces);
}

namespace {

// Points along the curve for the planarity test: every piece sampled at
// its ends and between, so no vertex of a polyline is missed.
void samplePoints(const OdGeCurveGeometry& g, std::vector<gp_Pnt>& points) {
  if (g.pieces.empty()) {
    const int samples = 64;
    // Dividing by samples - 1 makes the first and last sample fall exactly on the two ends.
    for (int i = 0; i < samples; ++i)
      points.push_back(g.curve->Value(g.first + (g.last - g.first) * i / (samples - 1)));
    return;
  }
  const int perPiece = 8;
  for (const OdGeCurvePiece& piece : g.pieces)
    for (int i = 0; i <= perPiece; ++i)
      points.push_back(piece.curve->Value(piece.first + (piece.last - piece.first) * i / perPiece));
}

}  // namespace

// Lines, circles and ellipses give their plane directly, while other curves are sampled and a line
// or plane is fitted to the points. The plane is set only when the result is not kNonPlanar.
OdDb::Planarity curvePlane(const OdGeCurveGeometry& g, gp_Pln& plane) {
  GeomAdaptor_Curve curve = g.adaptor();
  switch (curve.GetType()) {
    case GeomAbs_Line: {
      gp_Lin line = curve.Line();
      // A line lies in endlessly many planes, so one is picked through a perpendicular, and
      // kLinear tells the caller that the choice was free.
      OdGeVector3d normal = fromVec(line.Direction()).perpVector();
      plane = gp_Pln(line.Location(), qvoda::toDir(normal));
      return OdDb::kLinear;
    }
    case GeomAbs_Circle:
      plane = gp_Pln(curve.Circle().Position());
      return OdDb::kPlanar;
    case GeomAbs_Ellipse:
      plane = gp_Pln(curve.Ellipse().Position());
      return OdDb::kPlanar;
    default:
      break;
  }
  // An unbounded curve cannot be sampled evenly between its ends.
  if (!isFiniteParam(g.first) || !isFiniteParam(g.last))
    return OdDb::kNonPlanar;
  std::vector<gp_Pnt> samples;
  samplePoints(g, samples);
  // Kernel arrays count from 1, hence the shift by one in the loop.
  TColgp_Array1OfPnt points(1, static_cast<int>(samples.size()));
  for (size_t i = 0; i < samples.size(); ++i)
    points.SetValue(static_cast<int>(i) + 1, samples[i]);
  GProp_PEquation equation(points, kOnCurve);
  // Linear has to be asked before planar, because points on a line also fit a plane.
  if (equation.IsLinear()) {
    gp_Lin line = equation.Line();
    plane = gp_Pln(line.Location(), qvoda::toDir(fromVec(line.Direction()).perpVector()));
    return OdDb::kLinear;
  }
  if (equation.IsPlanar()) {
    plane = equation.Plane();
    return OdDb::kPlanar;
  }
  return OdDb::kNonPlanar;
}

namespace {

// The parameter of the curve's point that lies nearest by the measure: the
// candidates are the feet the kernel finds on each piece between the
// piece's ends, and the ends themselves.
template <class Distance, class Feet>
bool nearestParamBy(const OdGeCurveGeometry& g, bool extend, Distance distance, Feet feet, double& param) {
  // It starts at the kernel's infinity, so it stays there if no candidate is found, and the final
  // test then reports failure.
  double best = Precision::Infinite();
  auto consider = [&](const OdGeCurvePiece& piece, double u) {
    double d = distance(piece.curve->Value(u));
    // The strict comparison keeps the earlier candidate on a tie.
    if (d < best) {
      best = d;
      // The parameter of a curve of one piece is its basis curve's.
      if (g.pieces.empty())
        param = u;
      else
        param = piece.scale() > 0 ? piece.start + (u - piece.first) / piece.scale() : piece.start;
    }
  };
  const bool searched = kernelValue(false, [&] {
    for (const OdGeCurvePiece& piece : g.smoothPieces()) {
      // Only a curve of one piece extends: a polyline has no whole basis.
      bool whole = extend && g.pieces.empty();
      // With extend the search covers the whole basis: an endless line for a segment, the full
      // circle for an arc.
      double first = whole ? piece.curve->FirstParameter() : piece.first;
      double last = whole ? piece.curve->LastParameter() : piece.last;
      // A piece without extent has no stretch to search, but its ends are still considered below.
      if (last > first) {
        // The kernel's searches miss feet across kinks of a curve (a spline
        // of straight pieces): each smooth stretch is searched on its own.
        GeomAdaptor_Curve adaptor(piece.curve, first, last);
        const int stretches = adaptor.NbIntervals(GeomAbs_C1);
        // A curve of n stretches has n + 1 bounds.
        TColStd_Array1OfReal bounds(1, stretches + 1);
        adaptor.Intervals(bounds, GeomAbs_C1);
        for (int k = 1; k <= stretches; ++k) {
          if (!(bounds(k + 1) > bounds(k)))
            continue;
          for (double u : feet(piece.curve, bounds(k), bounds(k + 1)))
            consider(piece, u);
          // At a kink the nearest point need not be the foot of a perpendicular, so the start of
          // each stretch is a candidate too.
          consider(piece, bounds(k));
        }
      }
      // The end of an unbounded curve is no real point and cannot be a candidate.
      if (isFiniteParam(first))
        consider(piece, first);
      if (isFiniteParam(last))
        consider(piece, last);
    }
    return true;
  });
  return searched && isFiniteParam(best);
}

}  // namespace

// Measures plain distance to p, with perpendicular projections as the feet. With extend the
// parameter found may lie outside first to last.
bool nearestParam(const OdGeCurveGeometry& g, const gp_Pnt& p, bool extend, double& param) {
  return nearestParamBy(
      g, extend, [&](const gp_Pnt& q) { return q.Distance(p); },
      [&](const Handle(Geom_Curve)& curve, double first, double last) {
        std::vector<double> found;
        GeomAPI_ProjectPointOnCurve feet(p, curve, first, last);
        for (int i = 1; i <= feet.NbPoints(); ++i)
          found.push_back(feet.Parameter(i));
        return found;
      },
      param);
}

// Measures the distance to the sight line through p instead of to p itself, so how far a point
// lies along the direction does not count.
bool nearestParamSeenAlong(const OdGeCurveGeometry& g, const gp_Pnt& p, const gp_Dir& direction, bool extend,
                           double& param) {
  const gp_Lin sight(p, direction);
  return nearestParamBy(
      g, extend, [&](const gp_Pnt& q) { return sight.Distance(q); },
      [&](const Handle(Geom_Curve)& curve, double first, double last) {
        // The stretch of the sight line the curve can come near: as far
        // from p as the curve's box reaches.
        Bnd_Box box;
        BndLib_Add3dCurve::Add(GeomAdaptor_Curve(curve, first, last), 0.0, box);
        std::vector<double> found;
        // Without a bounded box there is no stretch of sight line to search, so only the ends and
        // stretch bounds compete.
        if (box.IsVoid() || box.IsOpen())
          return found;
        double x0, y0, z0, x1, y1, z1;
        box.Get(x0, y0, z0, x1, y1, z1);
        // The distances to two opposite corners together are at least the distance to the farthest
        // point of the box. For p at (0, 0, 0) and a box from there to (3, 4, 0) the reach is 0 +
        // 5 + 1 = 6. The added 1 keeps the range from shrinking to nothing when the box is a
        // single point at p.
        const double reach = p.Distance(gp_Pnt(x0, y0, z0)) + p.Distance(gp_Pnt(x1, y1, z1)) + 1;
        GeomAPI_ExtremaCurveCurve feet(curve, new Geom_Line(sight), first, last, -reach, reach);
        // A curve parallel to the sight line is equally far from it everywhere, so there are no
        // single feet to read and its ends serve as well.
        if (feet.Extrema().IsParallel())
          return found;
        for (int i = 1; i <= feet.NbExtrema(); ++i) {
          double onCurve = 0, onSight = 0;
          feet.Parameters(i, onCurve, onSight);
          found.push_back(onCurve);
        }
        return found;
      },
      param);
}

double lengthBetween(const OdGeCurveGeometry& g, double from, double to) {
  if (g.pieces.empty())
    return GCPnts_AbscissaPoint::Length(g.adaptor(), from, to, kLengthTolerance);
  double length = 0;
  for (const OdGeCurvePiece& piece : g.pieces) {
    // The wanted range is cut to each piece in turn. From 0.5 to 2.25 over pieces of parameter
    // length 1 it takes the second half of the first, all of the second and the first quarter of
    // the third.
    double a = std::max(from, piece.start), b = std::min(to, piece.end);
    if (b <= a || piece.scale() <= 0)
      continue;
    GeomAdaptor_Curve curve(piece.curve, piece.first, piece.last);
    // The cut range is in the curve's parameter and has to be mapped to the basis before the
    // kernel can measure it.
    length += GCPnts_AbscissaPoint::Length(curve, piece.toBasis(a), piece.toBasis(b), kLengthTolerance);
  }
  return length;
}

// Joins one edge per piece in curve order. The result is a null wire when the curve is unbounded,
// an edge fails, a piece does not connect to the wire so far, or no piece has any extent, so
// callers must test for it.
TopoDS_Wire wireOf(const OdGeCurveGeometry& g) {
  if (!isFiniteParam(g.first) || !isFiniteParam(g.last))
    return TopoDS_Wire();
  BRepBuilderAPI_MakeWire wire;
  for (const OdGeCurvePiece& piece : g.smoothPieces()) {
    if (!(piece.last > piece.first) || piece.scale() <= 0)
      continue;
    BRepBuilderAPI_MakeEdge edge(piece.curve, piece.first, piece.last);
    if (!edge.IsDone())
      return TopoDS_Wire();
    wire.Add(edge.Edge());
    if (!wire.IsDone())
      return TopoDS_Wire();
  }
  return wire.IsDone() ? wire.Wire() : TopoDS_Wire();
}

}  // namespace qvoda

// The default for a class that supplies no geometry: queries built on it then fail, most with
// eNotApplicable.
bool OdDbCurve::curveGeometry(OdGeCurveGeometry&) const {
  return false;
}

// Compares the two end points, not the parameters, so a polyline that returns to its start counts
// as closed. An unbounded curve does not.
bool OdDbCurve::isClosed() const {
  OdGeCurveGeometry g;
  if (!curveGeometry(g) || !isFiniteParam(g.first) || !isFiniteParam(g.last))
    return false;
  return qvoda::kernelValue(false, [&] {
    return g.curve->Value(g.first).Distance(g.curve->Value(g.last)) <= Precision::Confusion();
  });
}

bool OdDbCurve::isPeriodic() const {
  OdGeCurveGeometry g;
  // An arc lies on a periodic circle without being periodic itself, hence the extra test that the
  // ends meet.
  return curveGeometry(g) && g.curve->IsPeriodic() && isClosed();
}

// The parameter can be the kernel's infinity for an unbounded curve. getStartPoint tests for that
// before it evaluates.
OdResult OdDbCurve::getStartParam(double& param) const {
  OdGeCurveGeometry g;
  if (!curveGeometry(g))
    return eNotApplicable;
  param = g.first;
  return eOk;
}

OdResult OdDbCurve::getEndParam(double& param) const {
  OdGeCurveGeometry g;
  if (!curveGeometry(g))
    return eNotApplicable;
  param = g.last;
  return eOk;
}

OdResult OdDbCurve::getStartPoint(OdGePoint3d& point) const {
  double param = 0;
  OdResult result = getStartParam(param);
  if (result != eOk)
    return result;
  return isFiniteParam(param) ? getPointAtParam(param, point) : eNotApplicable;
}

OdResult OdDbCurve::getEndPoint(OdGePoint3d& point) const {
  double param = 0;
  OdResult result = getEndParam(param);
  if (result != eOk)
    return result;
  return isFiniteParam(param) ? getPointAtParam(param, point) : eNotApplicable;
}

OdResult OdDbCurve::getPointAtParam(double param, OdGePoint3d& point) const {
  OdGeCurveGeometry g;
  if (!curveGeometry(g))
    return eNotApplicable;
  if (!inRange(g, param))
    return eInvalidInput;
  return qvoda::kernelCall(
      [&] {
        point = fromPnt(g.curve->Value(param));
        return eOk;
      },
      eInvalidInput);
}

// Finds the nearest parameter first and then checks how far off the point is, since the search
// gives an answer for distant points as well. The output is written only on success.
OdResult OdDbCurve::getParamAtPoint(const OdGePoint3d& point, double& param) const {
  OdGeCurveGeometry g;
  if (!curveGeometry(g))
    return eNotApplicable;
  double found = 0;
  // The fallback of true makes a failed evaluation count as off the curve.
  if (!qvoda::nearestParam(g, toPnt(point), false, found) ||
      qvoda::kernelValue(true, [&] { return g.curve->Value(found).Distance(toPnt(point)) > kOnCurve; }))
    return eInvalidInput;
  param = found;
  return eOk;
}

OdResult OdDbCurve::getDistAtParam(double param, double& dist) const {
  OdGeCurveGeometry g;
  if (!curveGeometry(g))
    return eNotApplicable;
  // Distances are counted from the start, so a curve unbounded at that end has none, while one
  // unbounded only at its far end still does.
  if (!inRange(g, param) || !isFiniteParam(g.first))
    return eInvalidInput;
  return qvoda::kernelCall(
      [&] {
        const double length = qvoda::lengthBetween(g, g.first, param);
        // A curve too long to measure has no distances along it.
        if (!std::isfinite(length))
          return eInvalidInput;
        dist = length;
        return eOk;
      },
      eInvalidInput);
}

OdResult OdDbCurve::getParamAtDist(double dist, double& param) const {
  OdGeCurveGeometry g;
  if (!curveGeometry(g))
    return eNotApplicable;
  // The negated test turns away NaN as well as negative distances.
  if (!(dist >= 0) || !isFiniteParam(g.first))
    return eInvalidInput;
  return qvoda::kernelCall([&] { return paramAtLength(g, dist, param) ? eOk : eInvalidInput; }, eInvalidInput);
}

OdResult OdDbCurve::getDistAtPoint(const OdGePoint3d& point, double& dist) const {
  double param = 0;
  OdResult result = getParamAtPoint(point, param);
  return result == eOk ? getDistAtParam(param, dist) : result;
}

OdResult OdDbCurve::getPointAtDist(double dist, OdGePoint3d& point) const {
  double param = 0;
  OdResult result = getParamAtDist(dist, param);
  return result == eOk ? getPointAtParam(param, point) : result;
}

// The derivative is by the curve's own parameter and is not a unit tangent: on a circle of radius
// 5 its length is 5, on a line measured by distance it is 1.
OdResult OdDbCurve::getFirstDeriv(double param, OdGeVector3d& deriv) const {
  OdGeCurveGeometry g;
  if (!curveGeometry(g))
    return eNotApplicable;
  if (!inRange(g, param))
    return eInvalidInput;
  return qvoda::kernelCall(
      [&] {
        gp_Pnt p;
        gp_Vec d1;
        g.curve->D1(param, p, d1);
        deriv = fromVec(d1);
        return eOk;
      },
      eInvalidInput);
}

OdResult OdDbCurve::getFirstDeriv(const OdGePoint3d& point, OdGeVector3d& deriv) const {
  double param = 0;
  OdResult result = getParamAtPoint(point, param);
  return result == eOk ? getFirstDeriv(param, deriv) : result;
}

// Also by the curve's parameter: zero on a straight line, and of length 5 towards the centre on a
// circle of radius 5.
OdResult OdDbCurve::getSecondDeriv(double param, OdGeVector3d& deriv) const {
  OdGeCurveGeometry g;
  if (!curveGeometry(g))
    return eNotApplicable;
  if (!inRange(g, param))
    return eInvalidInput;
  return qvoda::kernelCall(
      [&] {
        gp_Pnt p;
        gp_Vec d1, d2;
        g.curve->D2(param, p, d1, d2);
        deriv = fromVec(d2);
        return eOk;
      },
      eInvalidInput);
}

// For a line from (0, 0, 0) to (10, 0, 0) and the point (12, 3, 0) the answer is the end (10, 0,
// 0), or (12, 0, 0) with extend. The parameter is not held to the range afterwards, because that
// would undo extend.
OdResult OdDbCurve::getClosestPointTo(const OdGePoint3d& givenPoint, OdGePoint3d& pointOnCurve,
                                      bool extend) const {
  OdGeCurveGeometry g;
  if (!curveGeometry(g))
    return eNotApplicable;
  double param = 0;
  if (!qvoda::nearestParam(g, toPnt(givenPoint), extend, param))
    return eInvalidInput;
  return qvoda::kernelCall(
      [&] {
        pointOnCurve = fromPnt(g.curve->Value(param));
        return eOk;
      },
      eInvalidInput);
}

OdResult OdDbCurve::getClosestPointTo(const OdGePoint3d& givenPoint, const OdGeVector3d& direction,
                                      OdGePoint3d& pointOnCurve, bool extend) const {
  OdGeCurveGeometry g;
  if (!curveGeometry(g))
    return eNotApplicable;
  // A zero vector cannot become a kernel direction.
  if (direction.isZeroLength())
    return eInvalidInput;
  // Seen along the direction, the curve's point that shows nearest the
  // given point is the one nearest the line of sight through it.
  return qvoda::kernelCall(
      [&] {
        double param = 0;
        if (!qvoda::nearestParamSeenAlong(g, toPnt(givenPoint), qvoda::toDir(direction), extend, param))
          return eInvalidInput;
        pointOnCurve = fromPnt(g.curve->Value(param));
        return eOk;
      },
      eInvalidInput);
}

OdResult OdDbCurve::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const {
  OdGeCurveGeometry g;
  if (!curveGeometry(g))
    return eNotApplicable;
  // Set before the kernel is called, so the caller has a definite value even if the call fails.
  planarity = OdDb::kNonPlanar;
  return qvoda::kernelCall(
      [&] {
        gp_Pln found;
        planarity = qvoda::curvePlane(g, found);
        if (planarity == OdDb::kNonPlanar)
          return eNotApplicable;
        plane = OdGePlane(fromPnt(found.Location()), fromVec(found.Axis().Direction()));
        return eOk;
      },
      eNotApplicable);
}

OdResult OdDbCurve::getGeomExtents(OdGeExtents3d& extents) const {
  OdGeCurveGeometry g;
  if (!curveGeometry(g) || !isFiniteParam(g.first) || !isFiniteParam(g.last))
    return eInvalidExtents;
  return qvoda::kernelCall(
      [&] {
        Bnd_Box box;
        // Each piece enlarges the same box, so the result encloses them all.
        for (const OdGeCurvePiece& piece : g.smoothPieces())
          BndLib_Add3dCurve::AddOptimal(GeomAdaptor_Curve(piece.curve, piece.first, piece.last), 0.0, box);
        return odBoxExtents(box, extents);
      },
      eInvalidExtents);
}

// A straight line counts as planar, since getPlane succeeds for kLinear too.
bool OdDbCurve::isPlanar() const {
  OdGePlane plane;
  OdDb::Planarity planarity = OdDb::kNonPlanar;
  return getPlane(plane, planarity) == eOk;
}

OdResult OdDbCurve::getOdGeCurve(OdGeCurve3d*& curve) const {
  OdGeCurveGeometry g;
  if (!curveGeometry(g))
    return eNotApplicable;
  // The new object is handed over as a bare pointer, which the caller has to delete.
  curve = new OdGeCurve3d(g);
  return eOk;
}

OdResult OdDbCurve::getSpline(OdDbSpline*& spline) const {
  OdGeCurveGeometry g;
  if (!curveGeometry(g))
    return eNotApplicable;
  // Held by a unique_ptr until everything has worked, so a failed conversion leaks nothing and
  // leaves the caller's pointer unchanged. On success ownership passes to the caller.
  auto made = std::make_unique<OdDbSpline>();
  if (qvoda::kernelCall([&] { return qvoda::setSplineFrom(*made, qvoda::bsplineOfCurve(g)); }) != eOk)
    return eNotApplicable;
  made->setPropertiesFrom(this);
  spline = made.release();
  return eOk;
}

// Refuses by default. A class whose fields can be turned round has to override this.
OdResult OdDbCurve::reverseCurve() {
  return eNotApplicable;
}
