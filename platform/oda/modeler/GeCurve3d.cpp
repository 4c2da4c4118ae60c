/*
 * Implements the general 3D curve and its polyline and NURBS kinds on one stored geometry: a
 * kernel curve, its parameter range and, for composite curves, a list of pieces. The derived kinds
 * build their geometry and store it through setGeometry, after which the base class's queries work
 * on it without knowing the kind. A curve that was not set or could not be built has a null
 * handle, which has to be tested before use. Kernel work runs through kernelValue, which is given
 * the value to fall back on.
 */
#include "oda/GeCurve3d.h"

#include <GeomConvert_CompCurveToBSplineCurve.hxx>
#include <Geom_Line.hxx>
#include <Precision.hxx>

#include <algorithm>

#include "CurveGeometry.h"
#include "KernelGuard.h"
#include "NurbsData.h"
#include "PolylineGeometry.h"
#include "oda/GeNurbCurve3d.h"
#include "oda/GePolyline3d.h"

OdGeCurve3d::OdGeCurve3d() : m_geometry(std::make_unique<OdGeCurveGeometry>()) {}

OdGeCurve3d::OdGeCurve3d(const OdGeCurveGeometry& geometry)
    : m_geometry(std::make_unique<OdGeCurveGeometry>(geometry)) {}

// The geometry is copied into a new object, so a later setGeometry on one curve doesn't change the
// other.
OdGeCurve3d::OdGeCurve3d(const OdGeCurve3d& other)
    : m_geometry(std::make_unique<OdGeCurveGeometry>(*other.m_geometry)) {}

OdGeCurve3d& OdGeCurve3d::operator=(const OdGeCurve3d& other) {
  *m_geometry = *other.m_geometry;
  return *this;
}

OdGeCurve3d::~OdGeCurve3d() = default;

void OdGeCurve3d::setGeometry(const OdGeCurveGeometry& geometry) {
  *m_geometry = geometry;
}

double OdGeCurve3d::paramOf(const OdGePoint3d& point, const OdGeTol&) const {
  // The start of the range is the answer for a curve without geometry, and the value the search
  // begins with otherwise.
  double param = m_geometry->first;
  if (!m_geometry->curve.IsNull())
    qvoda::nearestParam(*m_geometry, qvoda::toPnt(point), false, param);
  return param;
}

OdGePoint3d OdGeCurve3d::evalPoint(double param) const {
  // A curve without geometry gives the default point, which can't be told from a real result, so
  // callers that care must check beforehand.
  if (m_geometry->curve.IsNull())
    return OdGePoint3d();
  return qvoda::kernelValue(OdGePoint3d(), [&] { return qvoda::fromPnt(m_geometry->curve->Value(param)); });
}

bool OdGeCurve3d::isClosed(const OdGeTol& tol) const {
  const OdGeCurveGeometry& g = *m_geometry;
  // An endless curve has no end points to compare, so it counts as open.
  if (g.curve.IsNull() || Precision::IsInfinite(g.first) || Precision::IsInfinite(g.last))
    return false;
  return qvoda::kernelValue(false, [&] {
    // Only the positions of the two ends count. The curve may meet itself at an angle there and
    // still be closed.
    return g.curve->Value(g.first).Distance(g.curve->Value(g.last)) <= tol.equalPoint();
  });
}

bool OdGeCurve3d::isDegenerate(OdGe::EntityId& degenerateType, const OdGeTol& tol) const {
  const OdGeCurveGeometry& g = *m_geometry;
  // A curve the kernel can't measure counts as collapsed to a point.
  if (g.curve.IsNull() ||
      qvoda::kernelValue(true, [&] { return !(qvoda::lengthBetween(g, g.first, g.last) > tol.equalPoint()); })) {
    // The length test is a negated comparison, so a NaN length ends up here as well.
    // degenerateType is written only when the result is true.
    degenerateType = OdGe::kPointEnt;
    return true;
  }
  gp_Pln plane;
  // A closed curve within one line runs out and back: from (0,0,0) to (5,0,0) and home again has
  // length 10 but covers only a segment. An open straight curve isn't degenerate.
  if (isClosed(tol) && qvoda::kernelValue(false, [&] { return qvoda::curvePlane(g, plane) == OdDb::kLinear; })) {
    degenerateType = OdGe::kLineSeg3d;
    return true;
  }
  return false;
}

OdGePolyline3d::OdGePolyline3d() = default;

OdGePolyline3d::OdGePolyline3d(const OdGePoint3dArray& points) {
  setFitData(points);
}

OdGePolyline3d& OdGePolyline3d::setFitData(const OdGePoint3dArray& points, bool closed) {
  return setFitData(points, OdGeDoubleArray(), OdGeVector3d::kZAxis, closed);
}

OdGePolyline3d& OdGePolyline3d::setFitData(const OdGePoint3dArray& points, const OdGeDoubleArray& bulges,
                                           const OdGeVector3d& normal, bool closed) {
  // The points are kept as given, even when no curve can be made through them.
  m_points = points;
  OdGeCurveGeometry geometry;
  qvoda::kernelValue(false, [&] {
    return qvoda::polylineGeometry(std::vector<OdGePoint3d>(points.begin(), points.end()),
                                   std::vector<double>(bulges.begin(), bulges.end()), closed, normal, geometry);
  });
  // This runs whether or not the build succeeded, so the curve of an earlier call doesn't stay
  // behind beside the new points.
  setGeometry(geometry);
  return *this;
}

OdGeNurbCurve3d::OdGeNurbCurve3d(int degree, const OdGeKnotVector& knots, const OdGePoint3dArray& controlPoints,
                                 const OdGeDoubleArray& weights, bool)
    : m_degree(degree) {
  qvoda::NurbsData data;
  data.degree = degree;
  data.controlPoints.assign(controlPoints.begin(), controlPoints.end());
  // Weights count only when there is one for each control point. Four points with three weights
  // make a curve without weights.
  if (weights.size() == controlPoints.size())
    data.weights.assign(weights.begin(), weights.end());
  data.knots.assign(knots.asArray().begin(), knots.asArray().end());
  data.knotTolerance = knots.tolerance();
  Handle(Geom_BSplineCurve) curve =
      qvoda::kernelValue(Handle(Geom_BSplineCurve)(), [&] { return qvoda::bsplineOf(data); });
  // The object then keeps its degree but has no geometry, and getDefinitionData returns false for
  // it.
  if (curve.IsNull())
    return;
  OdGeCurveGeometry geometry;
  geometry.curve = curve;
  geometry.first = curve->FirstParameter();
  geometry.last = curve->LastParameter();
  setGeometry(geometry);
}

OdGeNurbCurve3d& OdGeNurbCurve3d::makeClosed() {
  const OdGeCurveGeometry& g = geometry();
  // Curves that are empty, composite or already closed stay as they are. The closed test also
  // makes sure there is a gap, without which the closing line would have no direction.
  if (g.curve.IsNull() || !g.pieces.empty() || isClosed())
    return *this;
  OdGeCurveGeometry closed;
  const bool made = qvoda::kernelValue(false, [&] {
    gp_Pnt start = g.curve->Value(g.first), end = g.curve->Value(g.last);
    double span = g.last - g.first, gap = end.Distance(start);
    // The closing line keeps its own parameters, 0 to the gap's length, and is mapped to a stretch
    // as long as the curve's range. With a range of 0 to 1 and a gap of 5, the line's 0 to 5
    // answers to 1 to 2 of the whole.
    std::vector<OdGeCurvePiece> pieces = {
        {g.curve, g.first, g.last, g.first, g.last},
        {new Geom_Line(end, gp_Dir(gp_Vec(end, start))), 0.0, gap, g.last, g.last + span}};
    qvoda::setPieces(closed, std::move(pieces));
    return true;
  });
  if (made)
    setGeometry(closed);
  return *this;
}

// The other curve must start where this one ends; neither is turned round to fit. On failure this
// curve is unchanged.
bool OdGeNurbCurve3d::joinWith2(const OdGeNurbCurve3d& curve, const OdGeTol& tol) {
  auto first = Handle(Geom_BSplineCurve)::DownCast(geometry().curve);
  auto second = Handle(Geom_BSplineCurve)::DownCast(curve.geometry().curve);
  if (first.IsNull() || second.IsNull() || !geometry().pieces.empty() || !curve.geometry().pieces.empty() ||
      first->EndPoint().Distance(second->StartPoint()) > tol.equalPoint())
    return false;
  return qvoda::kernelValue(false, [&] {
    GeomConvert_CompCurveToBSplineCurve join(first);
    // The join uses at least the kernel's confusion distance, 1e-7, even if the caller's tolerance
    // is finer. The last argument puts the second curve after the first.
    if (!join.Add(second, std::max(tol.equalPoint(), Precision::Confusion()), true))
      return false;
    Handle(Geom_BSplineCurve) joined = join.BSplineCurve();
    OdGeCurveGeometry g;
    g.curve = joined;
    g.first = joined->FirstParameter();
    g.last = joined->LastParameter();
    setGeometry(g);
    // Joining can raise the degree, as when a quadratic curve takes on a cubic one, so the stored
    // degree has to follow the result.
    m_degree = joined->Degree();
    return true;
  });
}

bool OdGeNurbCurve3d::getDefinitionData(int& degree, bool& rational, bool& periodic, OdGeKnotVector& knots,
                                        OdGePoint3dArray& controlPoints, OdGeDoubleArray& weights) const {
  auto curve = Handle(Geom_BSplineCurve)::DownCast(geometry().curve);
  if (curve.IsNull() || !geometry().pieces.empty())
    return false;
  qvoda::NurbsData data;
  // The data is read into a local first, so the caller's arguments are untouched when the kernel
  // fails.
  const bool read = qvoda::kernelValue(false, [&] {
    data = qvoda::nurbsDataOf(curve);
    return true;
  });
  if (!read)
    return false;
  degree = data.degree;
  // Having weights is what marks the curve as rational; without them the weights array comes back
  // empty.
  rational = !data.weights.empty();
  periodic = false;
  // The knot vector is replaced and the arrays are cleared before filling, so nothing from an
  // earlier call stays in them.
  knots = OdGeKnotVector(data.knotTolerance);
  for (double k : data.knots)
    knots.append(k);
  controlPoints.clear();
  for (const OdGePoint3d& p : data.controlPoints)
    controlPoints.append(p);
  weights.clear();
  for (double w : data.weights)
    weights.append(w);
  return true;
}
