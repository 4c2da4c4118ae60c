// Curves offset in their plane, and where two curves meet.
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepOffsetAPI_MakeOffset.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ExtremaCurveCurve.hxx>
#include <GeomConvert.hxx>
#include <GeomConvert_CompCurveToBSplineCurve.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include <cmath>
#include <memory>

#include "CurveGeometry.h"
#include "Extrusion.h"
#include "KernelGuard.h"
#include "PlanarFaces.h"
#include "SplineConversion.h"
#include "oda/Db2dPolyline.h"
#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbLine.h"
#include "oda/DbPolyline.h"

namespace {

// How far an unbounded curve reaches when it is intersected.
const double kUnboundedReach = 1e7;
// Serves both as the largest gap at which two curves count as meeting and as the distance within
// which two found points are one.
const double kMeet = 1e-6;

// The normal of the plane the curve lies in: the entity's own where it
// keeps one, else its plane's; false for a curve in no plane.
bool planeNormalOf(const OdDbCurve& curve, gp_Dir& normal) {
  // Stays zero for the other curve classes, which sends them on to the plane test below.
  OdGeVector3d own;
  if (auto* line = odrxCast<OdDbLine>(&curve))
    own = line->normal();
  else if (auto* arc = odrxCast<OdDbArc>(&curve))
    own = arc->normal();
  else if (auto* circle = odrxCast<OdDbCircle>(&curve))
    own = circle->normal();
  else if (auto* polyline = odrxCast<OdDbPolyline>(&curve))
    own = polyline->normal();
  else if (auto* polyline2d = odrxCast<OdDb2dPolyline>(&curve))
    own = polyline2d->normal();
  // A line lies in many planes, so its own normal is what settles the side it is offset to.
  if (!own.isZeroLength()) {
    normal = qvoda::toDir(own);
    return true;
  }
  OdGePlane plane;
  OdDb::Planarity planarity;
  // Anything but one definite plane is refused, since there would be no single normal to offset
  // about.
  if (curve.getPlane(plane, planarity) != eOk || planarity != OdDb::kPlanar)
    return false;
  normal = qvoda::toDir(plane.normal());
  return true;
}

// Whether every edge of the wire is a line along one direction.
bool isStraight(const TopoDS_Wire& wire, gp_Dir& direction) {
  // Still true after the loop when the wire had no edges, so an empty wire does not count as
  // straight.
  bool first = true;
  for (BRepTools_WireExplorer e(wire); e.More(); e.Next()) {
    double from = 0, to = 0;
    Handle(Geom_Curve) curve = BRep_Tool::Curve(e.Current(), from, to);
    // A line under one or more trims would fail the cast to Geom_Line, so the trims are taken off
    // first.
    while (!curve.IsNull() && curve->IsKind(STANDARD_TYPE(Geom_TrimmedCurve)))
      curve = Handle(Geom_TrimmedCurve)::DownCast(curve)->BasisCurve();
    Handle(Geom_Line) line = Handle(Geom_Line)::DownCast(curve);
    if (line.IsNull())
      return false;
    if (first)
      direction = line->Position().Direction();
    else if (!line->Position().Direction().IsParallel(direction, 1e-9))
      return false;
    first = false;
  }
  return !first;
}

// The offset wire: straight ones moved sideways (the modeller finds no
// plane for them), others offset in the plane of the normal.
TopoDS_Shape offsetWire(const TopoDS_Wire& wire, const gp_Dir& normal, double distance) {
  gp_Dir along;
  if (isStraight(wire, along)) {
    // A line along X with normal Z has its side at -Y, so a distance of 2 moves it by (0,-2,0) and
    // a negative distance moves it the other way.
    gp_Vec side = gp_Vec(along).Crossed(gp_Vec(normal));
    // A line running along the normal has no sideways direction, and normalizing the zero vector
    // would throw.
    if (side.Magnitude() <= Precision::Confusion())
      return TopoDS_Shape();
    gp_Trsf move;
    move.SetTranslation(side.Normalized() * distance);
    BRepBuilderAPI_Transform moved(wire, move, true);
    return qvoda::doneShape(moved);
  }
  // Corners are extended to meet, as polylines are offset.
  BRepOffsetAPI_MakeOffset offset(wire, GeomAbs_Intersection, !wire.Closed());
  // The last constructor argument marks an open wire, so the result is an open curve beside it and
  // not a loop around its ends.
  offset.Perform(distance);
  return qvoda::doneShape(offset);
}

// The offset as one curve entity: the edge's own kind for a single edge,
// else the edges joined into one spline.
OdDbEntity* curveOfWire(const TopoDS_Shape& shape) {
  // Edges are only collected and counted here, so their order does not matter yet.
  std::vector<TopoDS_Edge> edges;
  for (TopExp_Explorer e(shape, TopAbs_EDGE); e.More(); e.Next())
    edges.push_back(TopoDS::Edge(e.Current()));
  if (edges.size() == 1)
    return qvoda::curveOfEdge(edges.front());
  TopExp_Explorer wires(shape, TopAbs_WIRE);
  if (!wires.More())
    return nullptr;
  Handle(Geom_BSplineCurve) whole;
  // This explorer walks the edges in the order they connect, which the joining needs: each part
  // has to begin where the whole so far ends.
  for (BRepTools_WireExplorer e(TopoDS::Wire(wires.Current())); e.More(); e.Next()) {
    double from = 0, to = 0;
    Handle(Geom_Curve) curve = BRep_Tool::Curve(e.Current(), from, to);
    if (curve.IsNull())
      return nullptr;
    Handle(Geom_Curve) piece = new Geom_TrimmedCurve(curve, from, to);
    // An edge may run against its curve. Turning the piece around makes its end meet the start of
    // the next one.
    if (e.Current().Orientation() == TopAbs_REVERSED)
      piece->Reverse();
    Handle(Geom_BSplineCurve) part = GeomConvert::CurveToBSplineCurve(piece);
    if (whole.IsNull()) {
      whole = part;
      continue;
    }
    GeomConvert_CompCurveToBSplineCurve join(whole);
    // The last argument adds the part at the end of the curve. A gap wider than 1e-6 makes the
    // join fail, and then no curve is returned at all.
    if (!join.Add(part, 1e-6, true))
      return nullptr;
    whole = join.BSplineCurve();
  }
  auto* spline = new OdDbSpline;
  // The spline has no other owner yet, so it is deleted when it cannot take the curve.
  if (qvoda::setSplineFrom(*spline, whole) != eOk) {
    delete spline;
    return nullptr;
  }
  return spline;
}

// The curve's smooth pieces with unbounded ranges cut to a reach.
std::vector<OdGeCurvePiece> boundedPieces(const OdGeCurveGeometry& geometry) {
  // Works on copies and changes only first and last: a full line is searched from -1e7 to 1e7, a
  // ray is cut at its open end only. start and end keep their values, so toBasis no longer fits a
  // piece that was cut.
  std::vector<OdGeCurvePiece> pieces = geometry.smoothPieces();
  for (OdGeCurvePiece& piece : pieces) {
    if (Precision::IsInfinite(piece.first))
      piece.first = -kUnboundedReach;
    if (Precision::IsInfinite(piece.last))
      piece.last = kUnboundedReach;
  }
  return pieces;
}

}  // namespace

// Turns the point into a parameter and hands on to the overload that takes one; a failed lookup
// returns its own status.
OdResult OdDbCurve::getSecondDeriv(const OdGePoint3d& point, OdGeVector3d& deriv) const {
  double param = 0;
  OdResult result = getParamAtPoint(point, param);
  return result == eOk ? getSecondDeriv(param, deriv) : result;
}

OdResult OdDbCurve::getOffsetCurves(double offsetDist, std::vector<OdDbEntity*>& offsetCurves) const {
  // Besides values that are not finite, this refuses distances so small that the offset would lie
  // on the curve itself.
  if (!std::isfinite(offsetDist) || std::fabs(offsetDist) <= Precision::Confusion())
    return eInvalidInput;
  gp_Dir normal;
  std::vector<TopoDS_Edge> edges;
  if (!planeNormalOf(*this, normal) || !qvoda::curveEdges(this, edges) || edges.empty())
    return eNotApplicable;
  TopoDS_Shape made;
  OdResult result = qvoda::guardedShape(
      [&]() -> TopoDS_Shape {
        BRepBuilderAPI_MakeWire wire;
        // The wire takes an edge only where it touches what is already there, so the edges have to
        // come in the order of the curve.
        for (const TopoDS_Edge& edge : edges)
          wire.Add(edge);
        return wire.IsDone() ? offsetWire(wire.Wire(), normal, offsetDist) : TopoDS_Shape();
      },
      made);
  if (result != eOk)
    return result;
  OdDbEntity* curve = nullptr;
  // This conversion runs outside guardedShape, so kernel exceptions are caught here and end in the
  // same failure as a curve that could not be made.
  try {
    curve = curveOfWire(made);
  } catch (const Standard_Failure&) {
    curve = nullptr;
  }
  if (!curve)
    return eGeneralModelingFailure;
  offsetCurves.push_back(curve);
  return eOk;
}

// Compares every piece of one curve with every piece of the other and keeps the places where their
// distance shrinks to nothing. Neither curve is extended, hence the single intersection type
// accepted.
OdResult OdDbEntity::intersectWith(const OdDbEntity* other, OdDb::Intersect intType, OdGePoint3dArray& points,
                                   OdGsMarker, OdGsMarker) const {
  if (intType != OdDb::kOnBothOperands)
    return eNotImplementedYet;
  OdGeCurveGeometry mine, theirs;
  if (!qvoda::curveGeometryOf(const_cast<OdDbEntity*>(this), mine) ||
      !qvoda::curveGeometryOf(const_cast<OdDbEntity*>(other), theirs))
    return eNotApplicable;
  try {
    for (const OdGeCurvePiece& a : boundedPieces(mine))
      for (const OdGeCurvePiece& b : boundedPieces(theirs)) {
        GeomAPI_ExtremaCurveCurve extrema(a.curve, b.curve, a.first, a.last, b.first, b.last);
        // Parallel curves keep one distance all along and have no separate nearest points, so two
        // overlapping lines add nothing.
        if (extrema.Extrema().IsParallel())
          continue;
        // The kernel counts its solutions from 1.
        for (int i = 1; i <= extrema.NbExtrema(); ++i) {
          if (extrema.Distance(i) > kMeet)
            continue;
          gp_Pnt p, q;
          extrema.Points(i, p, q);
          const OdGePoint3d found = qvoda::fromPnt(p);
          bool seen = false;
          // A crossing at a corner of a polyline is found once for each of the two pieces meeting
          // there. The comparison also covers points the caller already had in the array.
          for (const OdGePoint3d& known : points)
            seen = seen || known.distanceTo(found) <= kMeet;
          if (!seen)
            points.append(found);
        }
      }
  } catch (const Standard_Failure&) {
    return eGeneralModelingFailure;
  }
  return eOk;
}
