#include <GCPnts_AbscissaPoint.hxx>
#include <GProp_PEquation.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomProjLib.hxx>
#include <Geom_Plane.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <cmath>

#include "Builtin.h"
#include "CurveGeometry.h"
#include "oda/GeCurve3d.h"

using qvoda::fromPnt;
using qvoda::fromVec;
using qvoda::toPnt;

namespace {

const double kOnCurve = 1e-6;

bool isFiniteParam(double param) {
  return !Precision::IsInfinite(param);
}

bool inRange(const OdGeCurveGeometry& g, double param) {
  double slack = 1e-9 * std::max(1.0, std::fabs(param));
  return param >= g.first - slack && param <= g.last + slack;
}

}  // namespace

ODRX_BUILTIN_MEMBERS_NAMED(OdDbCurve, OdDbEntity, nullptr, L"AcDbCurve", L"")

namespace qvoda {

OdDb::Planarity curvePlane(const OdGeCurveGeometry& g, gp_Pln& plane) {
  GeomAdaptor_Curve curve = g.adaptor();
  switch (curve.GetType()) {
    case GeomAbs_Line: {
      gp_Lin line = curve.Line();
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
  if (!isFiniteParam(g.first) || !isFiniteParam(g.last))
    return OdDb::kNonPlanar;
  const int samples = 64;
  TColgp_Array1OfPnt points(1, samples);
  for (int i = 0; i < samples; ++i)
    points.SetValue(i + 1, curve.Value(g.first + (g.last - g.first) * i / (samples - 1)));
  GProp_PEquation equation(points, kOnCurve);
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

bool nearestParam(const OdGeCurveGeometry& g, const gp_Pnt& p, bool extend, double& param) {
  double first = extend ? g.curve->FirstParameter() : g.first;
  double last = extend ? g.curve->LastParameter() : g.last;
  double best = Precision::Infinite();
  auto consider = [&](double u) {
    double d = g.curve->Value(u).Distance(p);
    if (d < best) {
      best = d;
      param = u;
    }
  };
  try {
    GeomAPI_ProjectPointOnCurve feet(p, g.curve, first, last);
    for (int i = 1; i <= feet.NbPoints(); ++i)
      consider(feet.Parameter(i));
    if (isFiniteParam(first))
      consider(first);
    if (isFiniteParam(last))
      consider(last);
  } catch (const Standard_Failure&) {
    return false;
  }
  return isFiniteParam(best);
}

}  // namespace qvoda

bool OdDbCurve::curveGeometry(OdGeCurveGeometry&) const {
  return false;
}

bool OdDbCurve::isClosed() const {
  OdGeCurveGeometry g;
  if (!curveGeometry(g) || !isFiniteParam(g.first) || !isFiniteParam(g.last))
    return false;
  return g.curve->Value(g.first).Distance(g.curve->Value(g.last)) <= Precision::Confusion();
}

bool OdDbCurve::isPeriodic() const {
  OdGeCurveGeometry g;
  return curveGeometry(g) && g.curve->IsPeriodic() && isClosed();
}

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
  point = fromPnt(g.curve->Value(param));
  return eOk;
}

OdResult OdDbCurve::getParamAtPoint(const OdGePoint3d& point, double& param) const {
  OdGeCurveGeometry g;
  if (!curveGeometry(g))
    return eNotApplicable;
  double found = 0;
  if (!qvoda::nearestParam(g, toPnt(point), false, found) ||
      g.curve->Value(found).Distance(toPnt(point)) > kOnCurve)
    return eInvalidInput;
  param = found;
  return eOk;
}

OdResult OdDbCurve::getDistAtParam(double param, double& dist) const {
  OdGeCurveGeometry g;
  if (!curveGeometry(g))
    return eNotApplicable;
  if (!inRange(g, param) || !isFiniteParam(g.first))
    return eInvalidInput;
  try {
    GeomAdaptor_Curve curve = g.adaptor();
    dist = GCPnts_AbscissaPoint::Length(curve, g.first, param);
  } catch (const Standard_Failure&) {
    return eInvalidInput;
  }
  return eOk;
}

OdResult OdDbCurve::getParamAtDist(double dist, double& param) const {
  OdGeCurveGeometry g;
  if (!curveGeometry(g))
    return eNotApplicable;
  if (dist < 0 || !isFiniteParam(g.first))
    return eInvalidInput;
  try {
    GeomAdaptor_Curve curve = g.adaptor();
    GCPnts_AbscissaPoint along(curve, dist, g.first);
    if (!along.IsDone() || !inRange(g, along.Parameter()))
      return eInvalidInput;
    param = along.Parameter();
  } catch (const Standard_Failure&) {
    return eInvalidInput;
  }
  return eOk;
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

OdResult OdDbCurve::getFirstDeriv(double param, OdGeVector3d& deriv) const {
  OdGeCurveGeometry g;
  if (!curveGeometry(g))
    return eNotApplicable;
  if (!inRange(g, param))
    return eInvalidInput;
  gp_Pnt p;
  gp_Vec d1;
  g.curve->D1(param, p, d1);
  deriv = fromVec(d1);
  return eOk;
}

OdResult OdDbCurve::getFirstDeriv(const OdGePoint3d& point, OdGeVector3d& deriv) const {
  double param = 0;
  OdResult result = getParamAtPoint(point, param);
  return result == eOk ? getFirstDeriv(param, deriv) : result;
}

OdResult OdDbCurve::getSecondDeriv(double param, OdGeVector3d& deriv) const {
  OdGeCurveGeometry g;
  if (!curveGeometry(g))
    return eNotApplicable;
  if (!inRange(g, param))
    return eInvalidInput;
  gp_Pnt p;
  gp_Vec d1, d2;
  g.curve->D2(param, p, d1, d2);
  deriv = fromVec(d2);
  return eOk;
}

OdResult OdDbCurve::getClosestPointTo(const OdGePoint3d& givenPoint, OdGePoint3d& pointOnCurve,
                                      bool extend) const {
  OdGeCurveGeometry g;
  if (!curveGeometry(g))
    return eNotApplicable;
  double param = 0;
  if (!qvoda::nearestParam(g, toPnt(givenPoint), extend, param))
    return eInvalidInput;
  pointOnCurve = fromPnt(g.curve->Value(param));
  return eOk;
}

OdResult OdDbCurve::getClosestPointTo(const OdGePoint3d& givenPoint, const OdGeVector3d& direction,
                                      OdGePoint3d& pointOnCurve, bool extend) const {
  OdGeCurveGeometry g;
  if (!curveGeometry(g))
    return eNotApplicable;
  if (direction.isZeroLength())
    return eInvalidInput;
  // Flattened along the direction onto the plane through the given point,
  // with the parameters kept, the nearest flattened point names the
  // curve's point.
  OdGeCurveGeometry flat = g;
  try {
    gp_Pln plane(toPnt(givenPoint), qvoda::toDir(direction));
    flat.curve = GeomProjLib::ProjectOnPlane(g.curve, new Geom_Plane(plane), qvoda::toDir(direction), true);
  } catch (const Standard_Failure&) {
    return eInvalidInput;
  }
  double param = 0;
  if (flat.curve.IsNull() || !qvoda::nearestParam(flat, toPnt(givenPoint), extend, param))
    return eInvalidInput;
  pointOnCurve = fromPnt(g.curve->Value(param));
  return eOk;
}

OdResult OdDbCurve::getPlane(OdGePlane& plane, OdDb::Planarity& planarity) const {
  OdGeCurveGeometry g;
  if (!curveGeometry(g))
    return eNotApplicable;
  gp_Pln found;
  planarity = qvoda::curvePlane(g, found);
  if (planarity == OdDb::kNonPlanar)
    return eNotApplicable;
  plane = OdGePlane(fromPnt(found.Location()), fromVec(found.Axis().Direction()));
  return eOk;
}

bool OdDbCurve::isPlanar() const {
  OdGePlane plane;
  OdDb::Planarity planarity = OdDb::kNonPlanar;
  return getPlane(plane, planarity) == eOk;
}

OdResult OdDbCurve::getOdGeCurve(OdGeCurve3d*& curve) const {
  OdGeCurveGeometry g;
  if (!curveGeometry(g))
    return eNotApplicable;
  curve = new OdGeCurve3d(g);
  return eOk;
}
