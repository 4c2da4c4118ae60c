// Profiles checked for sweeping, and solids extruded from them.
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>

#include "CurveGeometry.h"
#include "Extrusion.h"
#include "SolidShape.h"
#include "oda/Db2dPolyline.h"
#include "oda/DbPolyline.h"
#include "ShapeAccess.h"

namespace {

// A planar curve's normal: the entity's own where it keeps one, else the
// plane's turned to the positive side of the first axis it leans along.
OdGeVector3d curveNormal(OdDbEntity* entity, const gp_Pln& plane) {
  if (auto* polyline = odrxCast<OdDbPolyline>(entity))
    return polyline->normal().normal();
  if (auto* polyline = odrxCast<OdDb2dPolyline>(entity))
    return polyline->normal().normal();
  OdGeVector3d n = qvoda::fromVec(plane.Axis().Direction());
  // Z is looked at first, then x, then y, and the first component beyond 1e-12 decides. For (0.6,
  // 0, -0.8) z is negative, so the result is (-0.6, 0, 0.8). For (0, -1, 0) z and x are skipped
  // and y turns it to (0, 1, 0).
  const double lean[3] = {n.z, n.x, n.y};
  for (double component : lean)
    if (std::fabs(component) > 1e-12)
      return component < 0 ? -n : n;
  return n;
}

}  // namespace

OdResult OdDbSweepOptions::checkSweepCurve(OdDbEntity* sweepEntity, OdDb::Planarity& planarity, OdGePoint3d& point,
                                           OdGeVector3d& vector, bool& closed, double& approxArcLen, bool) {
  planarity = OdDb::kNonPlanar;
  approxArcLen = 0;
  TopoDS_Shape area;
  if (auto* region = odrxCast<OdDbRegion>(sweepEntity))
    area = OdDbShapeAccess::shape(*region);
  else if (auto* surface = odrxCast<OdDbSurface>(sweepEntity))
    area = OdDbShapeAccess::shape(*surface);
  // Regions and surfaces end in this branch, with approxArcLen left at 0 and the centroid as the
  // point.
  if (!area.IsNull()) {
    // Areas are closed; a surface out of any plane is swept as it is.
    OdGePlane plane;
    // When no plane is found, vector keeps whatever the caller passed in, and the result is still
    // eOk.
    if (sweepEntity->getPlane(plane, planarity) == eOk)
      vector = plane.normal();
    GProp_GProps props;
    BRepGProp::SurfaceProperties(area, props);
    point = qvoda::fromPnt(props.CentreOfMass());
    closed = true;
    return eOk;
  }
  auto* curve = odrxCast<OdDbCurve>(sweepEntity);
  OdGeCurveGeometry geometry;
  // Curves without end, such as rays, are refused here because the length below needs two finite
  // parameters.
  if (!qvoda::curveGeometryOf(sweepEntity, geometry) || Precision::IsInfinite(geometry.first) ||
      Precision::IsInfinite(geometry.last))
    return eInvalidInput;
  try {
    approxArcLen = qvoda::lengthBetween(geometry, geometry.first, geometry.last);
    // A curve shorter than the point tolerance counts as a single point, which gives no direction
    // to sweep along.
    if (approxArcLen <= OdGeContext::gTol.equalPoint())
      return eInvalidInput;
    gp_Pln plane;
    planarity = qvoda::curvePlane(geometry, plane);
    gp_Pnt start = geometry.curve->Value(geometry.first), end = geometry.curve->Value(geometry.last);
    point = qvoda::fromPnt(start);
    closed = curve->isClosed();
    // A straight curve lies in many planes, so its own direction from start to end is given
    // instead of a normal. A curve in no plane leaves vector untouched.
    if (planarity == OdDb::kPlanar)
      vector = curveNormal(sweepEntity, plane);
    else if (planarity == OdDb::kLinear)
      vector = qvoda::fromVec(gp_Vec(start, end)).normal();
  } catch (const Standard_Failure&) {
    return eInvalidInput;
  }
  return eOk;
}

OdResult OdDb3dSolid::createExtrudedSolid(OdDbEntity* sweepEntity, const OdGeVector3d& direction,
                                          OdDbSweepOptions& sweepOptions) {
  TopoDS_Shape profile;
  // Open outlines and other profiles that bound no area are refused, since the extrusion has to
  // enclose a volume.
  if (qvoda::profileShapeOf(sweepEntity, profile) != qvoda::ProfileShape::kArea)
    return eInvalidInput;
  Shape made;
  OdResult result = qvoda::extrudeProfile(profile, qvoda::toVec(direction), sweepOptions.draftAngle(), made.shape);
  if (result != eOk)
    return result;
  made.noteChecked();
  // The record is a default one, where the primitives pass a class name and their sizes.
  return takeShape(made, OdDbShPrimitiveRecord());
}
