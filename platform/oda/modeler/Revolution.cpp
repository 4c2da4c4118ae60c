/*
 * Checks a curve, region or surface against an axis, picks from it what is to be swept, and sweeps
 * it. revolveProfileOf fills a RevolveProfile and refuses what cannot be turned; solidProfile or
 * surfaceProfile then takes the faces or the edges from it, and revolveShape turns and sweeps
 * them. The middle step relies on the profile's flags and does not look at the entity again.
 * solidProfile answers with a null shape when there is no area to sweep, which revolveShape
 * refuses, so its result can be passed straight on.
 */
#include "Revolution.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <ShapeAnalysis_Wire.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Lin.hxx>

#include <cmath>
#include <memory>
#include <vector>

#include "CurveGeometry.h"
#include "KernelGuard.h"
#include "PlanarFaces.h"
#include "ShapeAccess.h"
#include "oda/DbCurve.h"
#include "oda/DbRegion.h"
#include "oda/DbSurface.h"

namespace qvoda {

namespace {

// Distance within which a point counts as lying on the axis, and within which the two ends of a
// curve count as meeting.
const double kOnAxis = 1e-7;
// Steps per edge in the side test, giving 33 points with both ends included.
const int kSamplesPerEdge = 32;

// The wire of the curve's edges, end to end, with its two ends.
bool curveWire(const OdDbEntity* entity, TopoDS_Wire& wire, gp_Pnt& start, gp_Pnt& end) {
  std::vector<TopoDS_Edge> edges;
  if (!curveEdges(entity, edges) || edges.empty())
    return false;
  BRepBuilderAPI_MakeWire made;
  // The edges must come in an order in which each one connects to the wire so far; otherwise the
  // wire is not done and the curve is refused.
  for (const TopoDS_Edge& edge : edges)
    made.Add(edge);
  if (!made.IsDone())
    return false;
  wire = made.Wire();
  TopoDS_Vertex first, last;
  // A closed wire gives the same vertex twice, so start and end coincide and the caller can tell
  // closed from open by their distance.
  TopExp::Vertices(wire, first, last);
  if (first.IsNull() || last.IsNull())
    return false;
  start = BRep_Tool::Pnt(first);
  end = BRep_Tool::Pnt(last);
  return true;
}

// The axis as an edge long enough to meet anything of the shape.
TopoDS_Edge axisEdgeAlong(const TopoDS_Shape& shape, const gp_Ax1& axis) {
  Bnd_Box box;
  BRepBndLib::Add(shape, box);
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  const gp_Lin line(axis);
  double low = 0, high = 0;
  bool first = true;
  // Projects the eight corners of the box onto the axis. A shape between heights 2 and 5 above the
  // axis location gives low 2 and high 5, and the edge runs from 1 to 6. The margin also keeps the
  // edge from shrinking to a point when the shape is flat across the axis.
  for (double x : {x0, x1})
    for (double y : {y0, y1})
      for (double z : {z0, z1}) {
        double t = gp_Vec(axis.Location(), gp_Pnt(x, y, z)).Dot(gp_Vec(axis.Direction()));
        low = first ? t : std::min(low, t);
        high = first ? t : std::max(high, t);
        first = false;
      }
  const gp_Vec d(axis.Direction());
  return BRepBuilderAPI_MakeEdge(axis.Location().Translated(d * (low - 1)), axis.Location().Translated(d * (high + 1)))
      .Edge();
}

// Whether points of the shape lie on both sides of the axis (the side is
// taken against the first point off the axis), or none off it.
bool crossesAxis(const TopoDS_Shape& shape, const gp_Ax1& axis) {
  const gp_Vec d(axis.Direction());
  gp_Vec side;
  bool sideKnown = false;
  for (TopExp_Explorer edges(shape, TopAbs_EDGE); edges.More(); edges.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
    // Degenerated edges have no curve in space to sample.
    if (BRep_Tool::Degenerated(edge))
      continue;
    BRepAdaptor_Curve curve(edge);
    const double first = curve.FirstParameter(), last = curve.LastParameter();
    for (int i = 0; i <= kSamplesPerEdge; ++i) {
      gp_Vec v(axis.Location(), curve.Value(first + (last - first) * i / kSamplesPerEdge));
      // What remains of v without its part along the axis: the shortest way from the axis to the
      // point.
      gp_Vec radial = v - d * v.Dot(d);
      if (radial.Magnitude() <= kOnAxis)
        continue;
      // The first point off the axis fixes the side. Later points fail only when they lie more
      // than a quarter turn round from it: with side along +x, a point at (-0.5, 0.2) gives -0.5
      // and crosses.
      if (!sideKnown) {
        side = radial.Normalized();
        sideKnown = true;
      } else if (radial.Dot(side) < -kOnAxis) {
        return true;
      }
    }
  }
  // A profile lying wholly on the axis would sweep nothing, so it is reported like a crossing.
  return !sideKnown;
}

}  // namespace

OdResult revolveProfileOf(OdDbEntity* entity, const gp_Ax1& axis, RevolveProfile& profile) {
  // Clears flags left from an earlier use. After a failure the profile may be half filled and is
  // not to be read.
  profile = RevolveProfile();
  OdGePlane plane;
  OdDb::Planarity planarity = OdDb::kNonPlanar;
  try {
    if (auto* region = odrxCast<OdDbRegion>(entity)) {
      profile.shape = OdDbShapeAccess::shape(*region);
      profile.closed = profile.planar = true;
    } else if (auto* surface = odrxCast<OdDbSurface>(entity)) {
      profile.shape = OdDbShapeAccess::shape(*surface);
      // A curved surface counts as neither closed nor planar, so solidProfile gives no area for it
      // while surfaceProfile can still use its edges.
      profile.closed = profile.planar = surface->isPlanar();
    } else if (odrxCast<OdDbCurve>(entity)) {
      TopoDS_Wire wire;
      gp_Pnt start, end;
      if (!curveWire(entity, wire, start, end))
        return eInvalidInput;
      profile.shape = wire;
      profile.isCurve = true;
      profile.closed = start.Distance(end) <= kOnAxis;
      profile.planar = entity->getPlane(plane, planarity) == eOk && planarity != OdDb::kNonPlanar;
      const gp_Lin line(axis);
      // Lets an open curve bound a solid: the gap between its ends can be closed along the axis.
      profile.endsOnAxis = !profile.closed && line.Distance(start) <= kOnAxis && line.Distance(end) <= kOnAxis;
    } else {
      return eInvalidInput;
    }
    if (profile.shape.IsNull())
      return eInvalidInput;
    // A closed profile square to the axis would sweep no volume.
    if (profile.closed && profile.planar && entity->getPlane(plane, planarity) == eOk &&
        planarity == OdDb::kPlanar && std::fabs(plane.normal().normal().dotProduct(fromVec(gp_Vec(axis.Direction())))) > 1 - 1e-9)
      return eInvalidInput;
    BRepExtrema_DistShapeShape distance(profile.shape, axisEdgeAlong(profile.shape, axis));
    if (!distance.IsDone())
      return eInvalidInput;
    // Touching the axis is allowed, as for a half disc with its straight side on it; only a
    // profile that reaches the axis and also lies on both sides is refused. The sampling is
    // skipped when the profile stays clear of the axis.
    if (distance.Value() <= kOnAxis && crossesAxis(profile.shape, axis))
      return eInvalidInput;
  } catch (const Standard_Failure&) {
    return eInvalidInput;
  }
  return eOk;
}

TopoDS_Shape solidProfile(const RevolveProfile& profile) {
  if (!profile.isCurve)
    return profile.closed ? profile.shape : TopoDS_Shape();
  TopoDS_Wire wire = TopoDS::Wire(profile.shape);
  if (!profile.closed) {
    if (!profile.endsOnAxis)
      return TopoDS_Shape();
    // The closing edge runs from the last vertex back to the first, along the axis, so turning it
    // adds no surface to the solid.
    TopoDS_Vertex first, last;
    TopExp::Vertices(wire, first, last);
    BRepBuilderAPI_MakeWire closed(wire);
    closed.Add(BRepBuilderAPI_MakeEdge(last, first).Edge());
    if (!closed.IsDone())
      return TopoDS_Shape();
    wire = closed.Wire();
  } else if (!profile.planar) {
    return TopoDS_Shape();
  }
  // The face is made only from a flat wire. This is where an open curve that is not planar drops
  // out, since its planar flag is not tested above.
  BRepBuilderAPI_MakeFace face(wire, true);
  return face.IsDone() ? TopoDS_Shape(face.Face()) : TopoDS_Shape();
}

TopoDS_Shape surfaceProfile(const RevolveProfile& profile) {
  if (profile.isCurve)
    return profile.shape;
  // Only edges go on, because sweeping a face would give a solid and not a surface.
  TopoDS_Compound edges;
  BRep_Builder builder;
  builder.MakeCompound(edges);
  for (TopExp_Explorer e(profile.shape, TopAbs_EDGE); e.More(); e.Next())
    builder.Add(edges, e.Current());
  return edges;
}

OdResult revolveShape(const TopoDS_Shape& profile, const gp_Ax1& axis, double revAngle, double startAngle,
                      bool wantSolid, TopoDS_Shape& made) {
  if (profile.IsNull())
    return eInvalidInput;
  // The finite tests also catch NaN, which compares unequal to zero.
  if (revAngle == 0 || !std::isfinite(revAngle) || !std::isfinite(startAngle))
    return eInvalidInput;
  return guardedShape(
      [&]() -> TopoDS_Shape {
        TopoDS_Shape turned = profile;
        // The start angle keeps its own sign and turns about the given axis, whichever way the
        // sweep goes. The turned profile is a copy, so the caller's shape stays in place.
        if (startAngle != 0) {
          gp_Trsf turn;
          turn.SetRotation(axis, startAngle);
          turned = BRepBuilderAPI_Transform(profile, turn, true).Shape();
        }
        // A turn the other way is a turn about the reversed axis.
        const gp_Ax1 about = revAngle < 0 ? axis.Reversed() : axis;
        // For example, -90 degrees about +Z is swept as 90 degrees about -Z.
        const double angle = std::fabs(revAngle);
        // Angles from a full turn up, such as 3 pi, use the constructor without an angle, which
        // closes the shape on itself; the small allowance catches a full turn that rounding left
        // just short.
        std::unique_ptr<BRepPrimAPI_MakeRevol> revol =
            angle >= 2 * M_PI - 1e-12 ? std::make_unique<BRepPrimAPI_MakeRevol>(turned, about, Standard_True)
                                      : std::make_unique<BRepPrimAPI_MakeRevol>(turned, about, angle, Standard_True);
        TopoDS_Shape shape = doneShape(*revol);
        if (!wantSolid || shape.IsNull())
          return shape;
        // One solid stands alone; several stay together.
        TopExp_Explorer solids(shape, TopAbs_SOLID);
        // A sweep without any solid becomes a null shape, so that it counts as a failure.
        if (!solids.More())
          return TopoDS_Shape();
        TopoDS_Shape one = solids.Current();
        solids.Next();
        return solids.More() ? shape : one;
      },
      made);
}

}  // namespace qvoda
