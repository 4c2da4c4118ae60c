/*
 * Decides whether a curve degenerates or meets itself by rebuilding it as a geometry-library curve
 * and intersecting that with itself. A helix is settled from its radii, height and turns alone;
 * splines and polylines go through a builder that returns the curve and reports through a
 * reference whether it is closed. The checks then run in order: missing geometry, degeneracy,
 * self-intersection and, for splines, the sweep options' own path test.
 */
#include "core/CurveChecks.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "oda/Db2dPolyline.h"
#include "oda/Db3dPolyline.h"
#include "oda/DbHelix.h"
#include "oda/DbPolyline.h"
#include "oda/DbSweepOptions.h"
#include "oda/GeCurveCurveInt3d.h"
#include "oda/GeNurbCurve3d.h"
#include "oda/GePolyline3d.h"

namespace {

std::unique_ptr<OdGeCurve3d> splineCurve(const OdDbSpline& spline, bool& closed) {
  int degree = 0;
  bool rational = false, periodic = false;
  OdGePoint3dArray points;
  OdGeKnotVector knots(1e-9);
  OdGeDoubleArray weights;
  double tolerance = 0;
  if (spline.getNurbsData(degree, rational, closed, periodic, points, knots, weights, tolerance) != eOk)
    return nullptr;
  auto curve = std::make_unique<OdGeNurbCurve3d>(degree, knots, points, rational ? weights : OdGeDoubleArray(),
                                                periodic);
  if (closed)
    curve->makeClosed();
  return curve;
}

// The lightweight polyline's curve without its repeated vertices (a
// repeat's bulge goes to the vertex before it), closed by its first point.
std::unique_ptr<OdGeCurve3d> polylineCurve(const OdDbPolyline& polyline, bool& closed) {
  OdGePoint3dArray points;
  OdGeDoubleArray bulges;
  for (unsigned i = 0; i < polyline.numVerts(); ++i) {
    OdGePoint3d p;
    double bulge = 0;
    polyline.getPointAt(i, p);
    polyline.getBulgeAt(i, bulge);
    if (!points.isEmpty() && p.isEqualTo(points.last())) {
      bulges.last() = bulge;
      continue;
    }
    points.append(p);
    bulges.append(bulge);
  }
  closed = polyline.isClosed();
  bool anyBulge = !polyline.isOnlyLines();
  // The closing side is made explicit by repeating the first point: a square's four vertices
  // become five points. The extra bulge of 0 keeps both arrays the same length.
  if (closed && !points.isEmpty() && !points.last().isEqualTo(points.first())) {
    points.append(points.first());
    bulges.append(0.0);
  }
  auto curve = std::make_unique<OdGePolyline3d>();
  if (anyBulge)
    curve->setFitData(points, bulges, polyline.normal(), closed);
  else
    curve->setFitData(points, closed);
  return curve;
}

std::unique_ptr<OdGeCurve3d> vertexPolylineCurve(const OdDb3dPolyline& polyline, bool& closed) {
  double start = 0, end = 0;
  if (polyline.getStartParam(start) != eOk || polyline.getEndParam(end) != eOk)
    return nullptr;
  OdGePoint3dArray points;
  // Vertices sit at whole parameters. The 1e-9 slack keeps the last one when rounding leaves end
  // at, say, 2.9999999999, and min then holds the parameter inside the range.
  for (double param = start; param <= end + 1e-9; param += 1) {
    OdGePoint3d p;
    polyline.getPointAtParam(std::min(param, end), p);
    points.append(p);
  }
  closed = polyline.isClosed();
  return std::make_unique<OdGePolyline3d>(points);
}

}  // namespace

bool isCurveSelfIntersecting(const OdDbObject* object) {
  if (!object)
    return true;
  // A flat helix of equal radii retraces one circle after its first turn: 2 turns overlap, 1 turn
  // does not. Returning here keeps a helix out of the curve tests below.
  if (auto* helix = odrxCast<OdDbHelix>(object))
    return std::fabs(helix->topRadius() - helix->baseRadius()) < 1e-6 && helix->height() == 0 && helix->turns() > 1;
  bool closed = false;
  std::unique_ptr<OdGeCurve3d> curve;
  auto* spline = odrxCast<OdDbSpline>(object);
  if (spline) {
    curve = splineCurve(*spline, closed);
  } else if (auto* light = odrxCast<OdDbPolyline>(object)) {
    curve = polylineCurve(*light, closed);
  } else if (auto* flat = odrxCast<OdDb2dPolyline>(object)) {
    // The 2D polyline is converted into a temporary lightweight one so that both kinds share one
    // builder.
    OdDbPolyline converted;
    converted.convertFrom(flat);
    curve = polylineCurve(converted, closed);
  } else if (auto* spatial = odrxCast<OdDb3dPolyline>(object)) {
    curve = vertexPolylineCurve(*spatial, closed);
  } else {
    return false;
  }
  // A curve of these kinds that has no geometry is degenerate.
  if (!curve)
    return true;
  OdGe::EntityId degenerate;
  // A closed curve that collapses into a line runs back over itself, while an open straight one is
  // usable.
  if (curve->isDegenerate(degenerate) && (degenerate == OdGe::kPointEnt || (closed && degenerate == OdGe::kLineSeg3d)))
    return true;
  // Any meeting counts, a closed curve's as an open one's.
  if (OdGeCurveCurveInt3d(*curve, *curve, OdGeVector3d::kIdentity).numIntersectionPoints() > 0)
    return true;
  OdDbSweepOptions options;
  return spline && options.checkPathCurve(const_cast<OdDbSpline*>(spline), false) != eOk;
}

bool isCurveSelfIntersectingById(const OdDbObjectId& id) {
  OdDbObject* object = nullptr;
  if (oddbOpenObject(object, id, OdDb::kForRead) != eOk)
    return false;
  bool result = isCurveSelfIntersecting(object);
  object->close();
  return result;
}
