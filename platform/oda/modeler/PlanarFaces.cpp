/*
 * Turns curves into planar faces and faces back into curves, and measures, explodes and moves
 * shapes. Curves become edges, edges are joined into closed loops, and nested loops are sorted out
 * into faces with holes; the way back walks a face's wires and makes an entity for each edge it
 * can. Modeller work runs inside the kernel guard, and results are gathered aside so that the
 * caller's lists and shapes change only after it has succeeded. Entities made here are raw
 * pointers that pass to the caller.
 */
#include "PlanarFaces.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <ShapeFix_Face.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>

#include <algorithm>
#include <cmath>
#include <memory>

#include "CurveGeometry.h"
#include "KernelGuard.h"
#include "SplineConversion.h"
#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbEllipse.h"
#include "oda/DbLine.h"
#include "oda/DbSpline.h"
#include "oda/GeCurve3d.h"

namespace qvoda {

namespace {

// Curve ends closer than this meet.
const double kJoinTolerance = 1e-6;

// One closed wire on its way to becoming a face. An even depth makes it an outer boundary, an odd
// depth a hole in its container; a container of -1 means nothing surrounds it.
struct Loop {
  TopoDS_Wire wire;
  TopoDS_Face face;  // the loop filled, no holes
  gp_Pln plane;
  double area = 0;
  int container = -1;  // the smallest loop around it
  int depth = 0;       // how many loops are around it
};

bool samePlane(const gp_Pln& a, const gp_Pln& b) {
  // Opposite normals count as parallel, so loops drawn in opposite directions can still share a
  // plane.
  return a.Axis().Direction().IsParallel(b.Axis().Direction(), 1e-9) && a.Distance(b.Location()) < kJoinTolerance;
}

// A point of the loop away from its vertices, to tell on which side of
// another loop it lies.
gp_Pnt pointOn(const TopoDS_Wire& wire) {
  TopExp_Explorer edges(wire, TopAbs_EDGE);
  double first = 0, last = 0;
  Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(edges.Current()), first, last);
  return curve->Value((first + last) / 2);
}

// One point of the inner loop decides, which is enough as long as loops don't cross. Loops of
// equal area never contain each other, so a duplicate is not taken for a hole.
bool inside(const Loop& inner, const Loop& outer) {
  if (inner.area >= outer.area || !samePlane(inner.plane, outer.plane))
    return false;
  BRepClass_FaceClassifier classifier(outer.face, pointOn(inner.wire), kJoinTolerance);
  return classifier.State() == TopAbs_IN;
}

OdGePoint3d pointAt(const Handle(Geom_Curve)& curve, double param) {
  return fromPnt(curve->Value(param));
}

}  // namespace

// Appends the curve's edges in the order they connect along its wire. False means the entity is no
// curve or gave no geometry or wire.
bool curveEdges(const OdDbEntity* entity, std::vector<TopoDS_Edge>& edges) {
  auto* curve = odrxCast<OdDbCurve>(entity);
  OdGeCurve3d* made = nullptr;
  if (!curve || curve->getOdGeCurve(made) != eOk)
    return false;
  std::unique_ptr<OdGeCurve3d> owned(made);
  return kernelValue(false, [&] {
    TopoDS_Wire wire = wireOf(owned->geometry());
    if (wire.IsNull())
      return false;
    for (BRepTools_WireExplorer e(wire); e.More(); e.Next())
      edges.push_back(e.Current());
    return true;
  });
}

OdResult facesFromEdges(const std::vector<TopoDS_Edge>& edges, std::vector<TopoDS_Face>& faces) {
  if (edges.empty())
    return eInvalidInput;
  std::vector<Loop> loops;
  return kernelCall([&] {
    Handle(TopTools_HSequenceOfShape) free = new TopTools_HSequenceOfShape, wires;
    for (const TopoDS_Edge& edge : edges)
      free->Append(edge);
    // The false lets edges join where their ends lie within the tolerance; they come from separate
    // curves and need not share vertices.
    ShapeAnalysis_FreeBounds::ConnectEdgesToWires(free, kJoinTolerance, false, wires);
    for (int i = 1; i <= wires->Length(); ++i) {
      Loop loop;
      loop.wire = TopoDS::Wire(wires->Value(i));
      // A single open wire refuses the whole input, even if the other loops are sound.
      if (!BRep_Tool::IsClosed(loop.wire))
        return eInvalidInput;
      // The true asks for a plane only, so a loop that is not flat fails here instead of getting a
      // curved surface.
      BRepBuilderAPI_MakeFace face(loop.wire, true);
      if (!face.IsDone())
        return eInvalidInput;
      loop.face = face.Face();
      BRepAdaptor_Surface surface(loop.face);
      if (surface.GetType() != GeomAbs_Plane)
        return eInvalidInput;
      loop.plane = surface.Plane();
      loop.area = shapeArea(loop.face);
      if (loop.area <= 0)
        return eInvalidInput;
      loops.push_back(loop);
    }
    // The nesting pass below looks only at earlier loops and reads their depth, so each container
    // must be settled before the loops within it.
    std::stable_sort(loops.begin(), loops.end(), [](const Loop& a, const Loop& b) { return a.area > b.area; });
    // Larger loops come first, so a loop's container is the last larger
    // loop around it, and its depth one more than that loop's.
    for (size_t i = 0; i < loops.size(); ++i)
      for (size_t j = 0; j < i; ++j)
        if (inside(loops[i], loops[j])) {
          loops[i].container = static_cast<int>(j);
          loops[i].depth = loops[j].depth + 1;
        }
    std::vector<TopoDS_Face> made;
    for (size_t i = 0; i < loops.size(); ++i) {
      // Three nested loops of areas 100, 25 and 4 have depths 0, 1 and 2: the first becomes a face
      // with the second as its hole, and the third a separate face inside that hole.
      if (loops[i].depth % 2 != 0)
        continue;
      BRepBuilderAPI_MakeFace face(BRep_Tool::Surface(loops[i].face), loops[i].wire, true);
      for (const Loop& hole : loops)
        if (hole.container == static_cast<int>(i))
          face.Add(hole.wire);
      if (!face.IsDone())
        return eInvalidInput;
      // Hole wires are added in whatever direction they were drawn; the fix orients them against
      // the outer wire so that they cut material away.
      ShapeFix_Face fix(face.Face());
      fix.FixOrientation();
      fix.Perform();
      // A face too large to measure is no region.
      if (!finiteSized(fix.Face()))
        return eGeneralModelingFailure;
      made.push_back(fix.Face());
    }
    faces.insert(faces.end(), made.begin(), made.end());
    return eOk;
  });
}

// Makes a line, circle, arc or ellipse where the edge's curve is one, and a spline for anything
// else. The caller owns the result; it is null for an edge without a 3D curve or when no spline
// can be made.
OdDbEntity* curveOfEdge(const TopoDS_Edge& edge) {
  double first = 0, last = 0;
  TopLoc_Location location;
  Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, location, first, last);
  if (curve.IsNull())
    return nullptr;
  // The curve comes back without the edge's location, which has to be applied to get its true
  // place.
  if (!location.IsIdentity())
    curve = Handle(Geom_Curve)::DownCast(curve->Transformed(location.Transformation()));
  // Trimming hides the curve's real type from the casts below; first and last still mark the part
  // in use.
  while (auto trimmed = Handle(Geom_TrimmedCurve)::DownCast(curve))
    curve = trimmed->BasisCurve();
  const bool reversed = edge.Orientation() == TopAbs_REVERSED;
  // A range of 2 pi is a full turn for circles and ellipses. A line of that length also sets this,
  // but its branch doesn't read it.
  const bool whole = std::fabs(last - first - 2 * M_PI) < 1e-9;
  if (Handle(Geom_Line)::DownCast(curve)) {
    auto* line = new OdDbLine;
    line->setStartPoint(pointAt(curve, reversed ? last : first));
    line->setEndPoint(pointAt(curve, reversed ? first : last));
    return line;
  }
  if (auto circle = Handle(Geom_Circle)::DownCast(curve)) {
    const OdGePoint3d centre = fromPnt(circle->Location());
    const OdGeVector3d normal = fromVec(gp_Vec(circle->Axis().Direction()));
    if (whole) {
      auto* made = new OdDbCircle;
      made->setCenter(centre);
      made->setNormal(normal);
      made->setRadius(circle->Radius());
      return made;
    }
    auto* arc = new OdDbArc;
    arc->setCenter(centre);
    arc->setNormal(normal);
    arc->setRadius(circle->Radius());
    // Measured from the end points, because first and last count from the circle's own X axis,
    // which the arc entity is not given.
    arc->setStartAngle(angleInPlane(centre, normal, pointAt(curve, first)));
    arc->setEndAngle(angleInPlane(centre, normal, pointAt(curve, last)));
    return arc;
  }
  if (auto ellipse = Handle(Geom_Ellipse)::DownCast(curve)) {
    auto* made = new OdDbEllipse;
    made->setCenter(fromPnt(ellipse->Location()));
    made->setNormal(fromVec(gp_Vec(ellipse->Axis().Direction())));
    // The axis vector carries the major radius as its length, and the ratio gives the minor one:
    // radii 4 and 2 make a ratio of 0.5.
    made->setMajorAxis(fromVec(gp_Vec(ellipse->XAxis().Direction()) * ellipse->MajorRadius()));
    made->setRadiusRatio(ellipse->MinorRadius() / ellipse->MajorRadius());
    // Ellipse parameters count from the major axis, so they serve directly. A full turn is set
    // outright, since its two ends are the same angle.
    made->setStartAngle(whole ? 0.0 : normalizedAngle(first));
    made->setEndAngle(whole ? 2 * M_PI : normalizedAngle(last));
    return made;
  }
  OdGeCurveGeometry geometry;
  geometry.curve = curve;
  geometry.first = first;
  geometry.last = last;
  // Held by a unique_ptr so that a failed conversion frees the spline.
  auto spline = std::make_unique<OdDbSpline>();
  if (setSplineFrom(*spline, bsplineOfCurve(geometry)) != eOk)
    return nullptr;
  return spline.release();
}

// Appends the outer boundary's curves first, then those of the holes. Edges that yield no curve
// are skipped.
void appendBoundaryCurves(const TopoDS_Face& face, std::vector<OdDbEntity*>& curves) {
  const TopoDS_Wire outer = BRepTools::OuterWire(face);
  std::vector<TopoDS_Wire> wires{outer};
  // IsSame ignores orientation, so the outer wire is recognised even if the explorer returns it
  // reversed.
  for (TopExp_Explorer w(face, TopAbs_WIRE); w.More(); w.Next())
    if (!w.Current().IsSame(outer))
      wires.push_back(TopoDS::Wire(w.Current()));
  for (const TopoDS_Wire& wire : wires)
    for (BRepTools_WireExplorer e(wire, face); e.More(); e.Next())
      if (OdDbEntity* curve = curveOfEdge(e.Current()))
        curves.push_back(curve);
}

double shapeArea(const TopoDS_Shape& shape) {
  // Integrated to a relative error rather than with fixed points per edge,
  // which miss the corners of a spline boundary.
  GProp_GProps props;
  BRepGProp::SurfaceProperties(shape, props, 1e-9);
  return props.Mass();
}

OdResult areaOf(const TopoDS_Shape& shape, double& area) {
  if (shape.IsNull())
    return eInvalidInput;
  return kernelCall([&] {
    const double measured = shapeArea(shape);
    // Unbounded shapes can measure as infinite or NaN; area is then left as it was.
    if (!std::isfinite(measured))
      return eGeneralModelingFailure;
    area = measured;
    return eOk;
  });
}

std::vector<TopoDS_Face> facesOf(const TopoDS_Shape& shape) {
  std::vector<TopoDS_Face> faces;
  for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next())
    faces.push_back(TopoDS::Face(e.Current()));
  return faces;
}

// Breaks a shape down one level: several faces give one entity each through pieceOf, a single face
// gives its boundary curves. pieceOf must return a new entity, never null, because each piece is
// dereferenced and may be deleted here.
OdResult explodeFaces(const TopoDS_Shape& shape, const OdDbEntity& owner,
                      const std::function<OdDbEntity*(const TopoDS_Face&)>& pieceOf,
                      std::vector<OdDbEntity*>& entitySet) {
  std::vector<OdDbEntity*> pieces;
  const OdResult exploded = kernelCall([&] {
    const std::vector<TopoDS_Face> faces = facesOf(shape);
    if (faces.size() == 1)
      appendBoundaryCurves(faces.front(), pieces);
    else
      for (const TopoDS_Face& face : faces)
        pieces.push_back(pieceOf(face));
    return eOk;
  });
  // Pieces made before the failure belong to nobody yet, so they are deleted and entitySet stays
  // as it was.
  if (exploded != eOk) {
    for (OdDbEntity* piece : pieces)
      delete piece;
    return exploded;
  }
  for (OdDbEntity* piece : pieces)
    piece->setPropertiesFrom(&owner);
  entitySet.insert(entitySet.end(), pieces.begin(), pieces.end());
  return pieces.empty() ? eInvalidInput : eOk;
}

// Checks the matrix first and then moves the shape, which is replaced only when the result has a
// finite size.
OdResult transformShape(TopoDS_Shape& shape, const OdGeMatrix3d& transform) {
  const auto& e = transform.entry;
  gp_Trsf trsf;
  const OdResult valid = kernelCall(
      [&] {
        // SetValues throws on a matrix it can't take, such as one that flattens to zero volume;
        // the guard is told to report that as eInvalidInput.
        trsf.SetValues(e[0][0], e[0][1], e[0][2], e[0][3], e[1][0], e[1][1], e[1][2], e[1][3], e[2][0], e[2][1],
                       e[2][2], e[2][3]);
        return eOk;
      },
      eInvalidInput);
  // A null shape has nothing to move, but a bad matrix is still reported for it.
  if (valid != eOk || shape.IsNull())
    return valid;
  return kernelCall([&] {
    // The true copies the geometry, so other shapes sharing it are not affected.
    TopoDS_Shape moved = BRepBuilderAPI_Transform(shape, trsf, true).Shape();
    if (!finiteSized(moved))
      return eGeneralModelingFailure;
    shape = moved;
    return eOk;
  });
}

}  // namespace qvoda
