/*
 * Turns entities into boundary edges and into the vector their thickness extrudes them by. Curves
 * are handed to curveEdges, while the four-cornered entities have their corners read, repeats
 * dropped and a closed polygon laid through the rest, whose edges are then listed. The thickness
 * is read apart from the outline, so either can be asked for without the other. Failure comes back
 * as a null wire or false.
 */
#include "EntityOutlines.h"

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <Standard_Failure.hxx>

#include <cmath>

#include "CurveGeometry.h"
#include "PlanarFaces.h"
#include "oda/Db2dPolyline.h"
#include "oda/DbArc.h"
#include "oda/DbCircle.h"
#include "oda/DbFace.h"
#include "oda/DbLine.h"
#include "oda/DbPolyline.h"
#include "oda/DbSolid.h"
#include "oda/DbTrace.h"

namespace qvoda {

namespace {

bool cornersOf(const OdDbEntity* entity, OdGePoint3d corners[4]) {
  // Solids and traces number their points in a zigzag, so the order 0, 1, 2, 3 would cross over
  // itself. With points (0,0), (1,0), (0,1), (1,1) the order 0, 1, 3, 2 gives (0,0), (1,0), (1,1),
  // (0,1), a plain square.
  static const int kCornerOrder[4] = {0, 1, 3, 2};
  if (auto* face = odrxCast<OdDbFace>(entity)) {
    // A failed read can leave some corners already written, so the array means nothing unless the
    // result is true.
    for (int i = 0; i < 4; ++i)
      if (face->getVertexAt(i, corners[i]) != eOk)
        return false;
    return true;
  }
  if (auto* solid = odrxCast<OdDbSolid>(entity)) {
    for (int i = 0; i < 4; ++i)
      if (solid->getPointAt(kCornerOrder[i], corners[i]) != eOk)
        return false;
    return true;
  }
  if (auto* trace = odrxCast<OdDbTrace>(entity)) {
    for (int i = 0; i < 4; ++i)
      if (trace->getPointAt(kCornerOrder[i], corners[i]) != eOk)
        return false;
    return true;
  }
  return false;
}

}  // namespace

TopoDS_Wire cornerOutlineOf(const OdDbEntity* entity) {
  OdGePoint3d corners[4];
  if (!cornersOf(entity, corners))
    return TopoDS_Wire();
  // Triangles come with a repeated corner: A, B, C, C leaves A, B, C. Each corner is compared with
  // all those kept, not just the last, so A, B, A, C also leaves three, and the first of equal
  // corners keeps its place.
  std::vector<OdGePoint3d> distinct;
  for (const OdGePoint3d& p : corners) {
    bool seen = false;
    for (const OdGePoint3d& q : distinct)
      seen = seen || q.isEqualTo(p);
    if (!seen)
      distinct.push_back(p);
  }
  if (distinct.size() < 3)
    return TopoDS_Wire();
  try {
    BRepBuilderAPI_MakePolygon polygon;
    for (const OdGePoint3d& p : distinct)
      polygon.Add(toPnt(p));
    polygon.Close();
    return polygon.IsDone() ? polygon.Wire() : TopoDS_Wire();
  } catch (const Standard_Failure&) {
    return TopoDS_Wire();
  }
}

bool outlineEdges(const OdDbEntity* entity, std::vector<TopoDS_Edge>& edges) {
  // Curves must be sorted out first, since the corner path knows nothing of them and would answer
  // with a null wire.
  if (odrxCast<OdDbCurve>(entity))
    return curveEdges(entity, edges);
  TopoDS_Wire outline = cornerOutlineOf(entity);
  if (outline.IsNull())
    return false;
  // The wire explorer goes from edge to connected edge, so the edges come out in order round the
  // outline. They are added after whatever the list already holds.
  for (BRepTools_WireExplorer e(outline); e.More(); e.Next())
    edges.push_back(e.Current());
  return true;
}

bool thicknessVectorOf(const OdDbEntity* entity, gp_Vec& vector) {
  double thickness = 0;
  OdGeVector3d normal;
  if (auto* line = odrxCast<OdDbLine>(entity)) {
    thickness = line->thickness();
    normal = line->normal();
  } else if (auto* arc = odrxCast<OdDbArc>(entity)) {
    thickness = arc->thickness();
    normal = arc->normal();
  } else if (auto* circle = odrxCast<OdDbCircle>(entity)) {
    thickness = circle->thickness();
    normal = circle->normal();
  } else if (auto* polyline = odrxCast<OdDbPolyline>(entity)) {
    thickness = polyline->thickness();
    normal = polyline->normal();
  } else if (auto* polyline2d = odrxCast<OdDb2dPolyline>(entity)) {
    thickness = polyline2d->thickness();
    normal = polyline2d->normal();
  } else if (auto* solid = odrxCast<OdDbSolid>(entity)) {
    thickness = solid->thickness();
    normal = solid->normal();
  } else if (auto* trace = odrxCast<OdDbTrace>(entity)) {
    thickness = trace->thickness();
    normal = trace->normal();
  }
  // An entity of no listed class still has thickness 0 and ends here. The finite test has to be
  // there because a NaN would pass the size comparison. The vector is left untouched.
  if (!std::isfinite(thickness) || std::fabs(thickness) <= 1e-10 || normal.isZeroLength())
    return false;
  // The normal is brought to unit length first, so the thickness alone sets the length and its
  // sign the side: normal (0, 0, 2) with thickness -3 gives (0, 0, -3).
  vector = toVec(normal.normal() * thickness);
  return true;
}

}  // namespace qvoda
