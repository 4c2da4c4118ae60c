// The helix's values and the curve made from them: a straight line on a
// cylinder or cone about the axis turned into a 3D curve, or a flat
// spiral through points.
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepLib.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <GeomConvert.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <algorithm>
#include <cmath>

#include "Builtin.h"
#include "CurveGeometry.h"
#include "KernelGuard.h"
#include "NurbsData.h"
#include "oda/DbDatabase.h"
#include "oda/DbHelix.h"

namespace {

// Below this a height counts as none and two radii count as equal.
const double kFlat = 1e-10;

// Where the helix is at t in [0, 1] of its way, exactly.
struct HelixShape {
  gp_Pnt origin;
  gp_Dir axis, x, y;
  double base, top, height, turns;
  double sense;  // +1 counter-clockwise about the axis

  // Angle, radius and height all grow evenly with t. With base 2, top 4, height 10 and 3 turns, t
  // = 0.5 gives an angle of 3 pi, radius 3 and height 5.
  gp_Pnt at(double t) const {
    double angle = sense * 2 * M_PI * turns * t;
    double r = base + (top - base) * t;
    gp_XYZ p = origin.XYZ() + r * (std::cos(angle) * x.XYZ() + std::sin(angle) * y.XYZ()) + height * t * axis.XYZ();
    return gp_Pnt(p);
  }
  // Scales the tolerances to the helix, but not below 1, so a tiny helix does not demand an
  // unreachable precision.
  double size() const { return std::max({base, top, std::fabs(height), 1.0}); }
};

Handle(Geom_BSplineCurve) flatSpiral(const HelixShape& shape) {
  // Takes 32 steps per turn plus the closing point, and at least 33 points: 2.5 turns give 81.
  int samples = std::max(33, static_cast<int>(std::ceil(32 * shape.turns)) + 1);
  TColgp_Array1OfPnt points(1, samples);
  // The spiral's parameter runs evenly with the angle, as a rising
  // helix's does.
  TColStd_Array1OfReal params(1, samples);
  for (int i = 0; i < samples; ++i) {
    double t = static_cast<double>(i) / (samples - 1);
    points.SetValue(i + 1, shape.at(t));
    params.SetValue(i + 1, t);
  }
  GeomAPI_PointsToBSpline fit(points, params, 3, 8, GeomAbs_C2, 1e-7 * shape.size());
  return fit.IsDone() ? fit.Curve() : nullptr;
}

// The modeller's approximation is checked against the exact helix: it can
// report success with a curve that strays when too few pieces are allowed.
bool followsShape(const Handle(Geom_Curve)& curve, double first, double last, const HelixShape& shape) {
  // Checks 16 places per turn and at least 64 steps. The limit of 1e-6 is looser than the 1e-7
  // asked of the modeller, so an acceptable fit is not refused for small deviations.
  int samples = std::max(64, static_cast<int>(std::ceil(16 * shape.turns)));
  for (int i = 0; i <= samples; ++i) {
    double t = static_cast<double>(i) / samples;
    if (curve->Value(first + (last - first) * t).Distance(shape.at(t)) > 1e-6 * shape.size())
      return false;
  }
  return true;
}

// A helix is a straight line in the angle and length coordinates of a cylinder or cone, and the
// kernel turns that line into a 3D curve. The height must not be zero, as it is divided by below.
// rebuild sends flat shapes to flatSpiral.
Handle(Geom_BSplineCurve) risingHelix(const HelixShape& shape) {
  gp_Ax3 frame(shape.origin, shape.axis, shape.x);
  Handle(Geom_Surface) surface;
  // Along the surface's line the radius runs from base to top while the
  // height rises: a cone whose half angle has tangent (top - base) / height.
  double slope = (shape.top - shape.base) / shape.height;
  double along = shape.height;
  // Equal radii need a cylinder, because the kernel refuses a cone with no half angle.
  if (std::fabs(shape.top - shape.base) <= kFlat) {
    surface = new Geom_CylindricalSurface(frame, shape.base);
  } else {
    double halfAngle = std::atan(slope);
    surface = new Geom_ConicalSurface(frame, halfAngle, shape.base);
    // A cone measures length along its slant. Base 0, top 3 and height 4 give a cosine of 0.8 and
    // a slant of 5.
    along = shape.height / std::cos(halfAngle);
  }
  gp_Vec2d way(shape.sense * 2 * M_PI * shape.turns, along);
  // The direction is reduced to unit length, so the line's parameter is distance in surface
  // coordinates and the edge ends at the magnitude of way.
  Handle(Geom2d_Line) line = new Geom2d_Line(gp_Pnt2d(0, 0), gp_Dir2d(way));
  // The second round allows twice the pieces per turn, for a curve that strayed in the first: 20
  // turns get 80 pieces, then 160.
  for (int perTurn : {4, 8}) {
    BRepBuilderAPI_MakeEdge edge(line, surface, 0, way.Magnitude());
    if (!edge.IsDone())
      return nullptr;
    int pieces = std::max(30, static_cast<int>(std::ceil(perTurn * shape.turns)));
    if (!BRepLib::BuildCurve3d(edge.Edge(), 1e-7, GeomAbs_C2, 14, pieces))
      return nullptr;
    double first = 0, last = 0;
    Handle(Geom_Curve) curve = BRep_Tool::Curve(edge.Edge(), first, last);
    if (!curve.IsNull() && followsShape(curve, first, last, shape))
      return GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(curve, first, last));
  }
  return nullptr;
}

}  // namespace

ODRX_BUILTIN_MEMBERS_NAMED(OdDbHelix, OdDbSpline, odNewBuiltin<OdDbHelix>, L"AcDbHelix", L"HELIX")

OdDbHelix::OdDbHelix() {
  rebuild();
}

// The start point may lie at any height, so its part along the axis is taken off first. An offset
// of (3, 4, 7) from a z axis gives (0.6, 0.8, 0). A start point on the axis has no direction, and
// any perpendicular will do.
OdGeVector3d OdDbHelix::startDirection() const {
  OdGeVector3d axis = m_axisVector.normal();
  OdGeVector3d d = m_startPoint - m_axisPoint;
  d -= axis * d.dotProduct(axis);
  return d.isZeroLength() ? axis.perpVector() : d.normal();
}

void OdDbHelix::rebuild() {
  // A helix so large that its length is no number gets no curve.
  const double reach = 2 * M_PI * m_turns * std::max(m_baseRadius, m_topRadius) + std::fabs(m_height);
  // Stays empty when the values describe no helix or the kernel finds no curve. The spline is then
  // cleared, so it cannot show an earlier shape.
  qvoda::NurbsData data;
  if (m_turns > 0 && (m_baseRadius > 0 || m_topRadius > 0) && !std::isnan(reach) && !Precision::IsInfinite(reach)) {
    data = qvoda::kernelValue(qvoda::NurbsData(), [&] {
      OdGeVector3d x = startDirection(), axis = m_axisVector.normal();
      // The y axis is axis cross x, so a growing angle runs counter-clockwise about the axis and
      // the twist only has to set the sign.
      HelixShape shape{qvoda::toPnt(m_axisPoint), qvoda::toDir(axis), qvoda::toDir(x),
                       qvoda::toDir(axis.crossProduct(x)), m_baseRadius, m_topRadius, m_height, m_turns,
                       m_twist ? 1.0 : -1.0};
      Handle(Geom_BSplineCurve) curve = std::fabs(m_height) <= kFlat ? flatSpiral(shape) : risingHelix(shape);
      return curve.IsNull() ? qvoda::NurbsData() : qvoda::nurbsDataOf(curve);
    });
  }
  // The inherited spline data are derived from the helix's values, so a setter that changes the
  // shape has to end with rebuild.
  setDegree(data.degree);
  setRational(!data.weights.empty());
  setClosed(false);
  setPeriodic(false);
  setControlPoints(data.controlPoints);
  setWeights(data.weights);
  setKnots(data.knots);
}

void OdDbHelix::setAxisPoint(const OdGePoint3d& point, bool moveStartPoint) {
  assertWriteEnabled();
  // The shift uses the old axis point, so it must come before that is overwritten.
  if (moveStartPoint)
    m_startPoint += point - m_axisPoint;
  m_axisPoint = point;
  if (!moveStartPoint)
    m_baseRadius = startPoint().distanceTo(m_axisPoint);
  rebuild();
}

// Worked out from the base radius and start direction, so it lies level with the axis point even
// when the stored point does not.
OdGePoint3d OdDbHelix::startPoint() const {
  return m_axisPoint + startDirection() * m_baseRadius;
}

void OdDbHelix::setStartPoint(const OdGePoint3d& point) {
  assertWriteEnabled();
  m_startPoint = point;
  OdGeVector3d axis = m_axisVector.normal(), d = point - m_axisPoint;
  // The radius is the distance from the axis, not from the axis point: an offset of (3, 4, 7) from
  // a z axis gives 5.
  m_baseRadius = (d - axis * d.dotProduct(axis)).length();
  rebuild();
}

void OdDbHelix::setAxisVector(const OdGeVector3d& axis) {
  OdGeVector3d unit;
  if (!qvoda::unitOf(axis, unit))
    return;
  assertWriteEnabled();
  m_axisVector = unit;
  rebuild();
}

void OdDbHelix::setBaseRadius(double radius) {
  if (radius < 0)
    return;
  assertWriteEnabled();
  // The stored start point moves along, so that it agrees with the new radius.
  m_startPoint = m_axisPoint + startDirection() * radius;
  m_baseRadius = radius;
  rebuild();
}

void OdDbHelix::setTopRadius(double radius) {
  if (radius < 0)
    return;
  assertWriteEnabled();
  m_topRadius = radius;
  rebuild();
}

void OdDbHelix::setHeight(double height) {
  assertWriteEnabled();
  m_height = height;
  // Height without its sign equals turns times turn height, so one of the others must follow. With
  // 3 turns of 2 and a new height of 10, a fixed turn height gives 5 turns, and otherwise the turn
  // height becomes 10 / 3.
  if (m_constrain != kTurnHeight && m_turns > 0)
    m_turnHeight = std::fabs(height) / m_turns;
  else if (m_constrain == kTurnHeight && m_turnHeight > 0 && height != 0)
    m_turns = std::fabs(height) / m_turnHeight;
  rebuild();
}

void OdDbHelix::setTurns(double turns) {
  if (!(turns > 0))
    return;
  assertWriteEnabled();
  m_turns = turns;
  // The sign of the height is kept, so a helix running down its axis still does: turn height 2 and
  // 4 turns turn -6 into -8.
  if (m_constrain == kTurnHeight)
    m_height = (m_height < 0 ? -1 : 1) * turns * m_turnHeight;
  else
    m_turnHeight = std::fabs(m_height) / turns;
  rebuild();
}

void OdDbHelix::setTurnHeight(double turnHeight) {
  if (turnHeight < 0)
    return;
  assertWriteEnabled();
  m_turnHeight = turnHeight;
  // For height 6, 3 turns and a new turn height of 1, fixed turns give height 3, and otherwise the
  // height stays and the turns become 6. A turn height of zero would need endless turns, so the
  // helix goes flat instead.
  if (m_constrain == kTurns || m_height == 0)
    m_height = (m_height < 0 ? -1 : 1) * m_turns * turnHeight;
  else if (turnHeight > 0)
    m_turns = std::fabs(m_height) / turnHeight;
  else
    m_height = 0;
  rebuild();
}

void OdDbHelix::setTwist(bool counterClockwise) {
  assertWriteEnabled();
  m_twist = counterClockwise;
  rebuild();
}

// No rebuild is needed, since this only decides which value later setters adjust.
void OdDbHelix::setConstrain(ConstrainType constrain) {
  assertWriteEnabled();
  m_constrain = constrain;
}

OdResult OdDbHelix::transformBy(const OdGeMatrix3d& transform) {
  if (!transform.isUniScaledOrtho())
    return eInvalidInput;
  assertWriteEnabled();
  double scale = transform.scale();
  m_axisPoint.transformBy(transform);
  m_startPoint.transformBy(transform);
  m_axisVector.transformBy(transform);
  m_axisVector.normalize();
  m_baseRadius *= scale;
  m_topRadius *= scale;
  // Lengths take the scale, while the number of turns does not change.
  m_height *= scale;
  m_turnHeight *= scale;
  // A mirror turns the helix the other way about its axis.
  if (transform.det() < 0)
    m_twist = !m_twist;
  rebuild();
  return eOk;
}

void OdDbHelix::list() const {
  OdDbEntity::list();
  qvoda::listPoint(L"axis point", m_axisPoint);
  // Prints the derived start point, which can differ from the stored one in height.
  qvoda::listPoint(L"start point", startPoint());
  qvoda::listVector(L"axis", m_axisVector);
  qvoda::listValue(L"base radius", m_baseRadius);
  qvoda::listValue(L"top radius", m_topRadius);
  qvoda::listValue(L"height", m_height);
  qvoda::listValue(L"turns", m_turns);
  qvoda::listValue(L"turn height", m_turnHeight);
  oddbHostApplicationServices()->print(m_twist ? L"\n  counter-clockwise" : L"\n  clockwise");
}

void OdDbHelix::dwgOutFields(OdDbDwgFiler* filer) const {
  OdDbSpline::dwgOutFields(filer);
  filer->wrPoint3d(m_axisPoint);
  filer->wrPoint3d(m_startPoint);
  filer->wrVector3d(m_axisVector);
  filer->wrDouble(m_baseRadius);
  filer->wrDouble(m_topRadius);
  filer->wrDouble(m_height);
  filer->wrDouble(m_turns);
  filer->wrDouble(m_turnHeight);
  filer->wrBool(m_twist);
  odWriteField(filer, m_constrain);
}

OdResult OdDbHelix::dwgInFields(OdDbDwgFiler* filer) {
  // The spline part was written first and is read first. rebuild is not called, so the curve is
  // the one the base class has read.
  OdResult result = OdDbSpline::dwgInFields(filer);
  if (result != eOk)
    return result;
  m_axisPoint = filer->rdPoint3d();
  m_startPoint = filer->rdPoint3d();
  m_axisVector = filer->rdVector3d();
  m_baseRadius = filer->rdDouble();
  m_topRadius = filer->rdDouble();
  m_height = filer->rdDouble();
  m_turns = filer->rdDouble();
  m_turnHeight = filer->rdDouble();
  m_twist = filer->rdBool();
  odReadField(filer, m_constrain);
  return eOk;
}
