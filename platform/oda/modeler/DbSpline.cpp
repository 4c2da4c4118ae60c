// The spline as a curve: its B-spline, NURBS data in and out, motions.
#include <GeomAPI_Interpolate.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_HArray1OfPnt.hxx>

#include <cmath>
#include <cwchar>
#include <utility>

#include "CurveGeometry.h"
#include "KernelGuard.h"
#include "NurbsData.h"
#include "SplineConversion.h"
#include "oda/DbDatabase.h"
#include "oda/DbSpline.h"

namespace {

// Gives a null handle when there are too few points or the kernel cannot interpolate them, so
// callers must test the result.
Handle(Geom_BSplineCurve) interpolation(const OdDbSpline& spline) {
  std::vector<OdGePoint3d> points = spline.fitPoints();
  bool periodic = spline.isClosed();
  // A periodic interpolation closes itself, and the kernel refuses neighbouring points that
  // coincide. A closed spline stored as A, B, C, A is therefore interpolated through A, B, C
  // alone.
  if (periodic && points.size() > 2 && points.front().isEqualTo(points.back()))
    points.pop_back();
  if (points.size() < 2)
    return nullptr;
  Handle(TColgp_HArray1OfPnt) through = new TColgp_HArray1OfPnt(1, static_cast<int>(points.size()));
  // Kernel arrays count from 1, so points[0] goes to index 1.
  for (size_t i = 0; i < points.size(); ++i)
    through->SetValue(static_cast<int>(i) + 1, qvoda::toPnt(points[i]));
  try {
    // Points nearer to each other than 1e-9 make the constructor throw, which is why it stands
    // inside the try.
    GeomAPI_Interpolate interpolate(through, periodic, 1e-9);
    OdGeVector3d start = spline.fitStartTangent(), end = spline.fitEndTangent();
    // The tangents count only as a pair: if one is zero, the other is ignored as well. A periodic
    // curve has no ends for them to act on.
    if (!periodic && !start.isZeroLength() && !end.isZeroLength())
      interpolate.Load(qvoda::toVec(start), qvoda::toVec(end));
    interpolate.Perform();
    return interpolate.IsDone() ? interpolate.Curve() : nullptr;
  } catch (const Standard_Failure&) {
    return nullptr;
  }
}

// The weights stay empty for a spline that is not rational. Empty weights are the sign of that
// throughout this code, as in getNurbsData and insertKnot.
qvoda::NurbsData storedData(const OdDbSpline& spline) {
  qvoda::NurbsData data;
  data.degree = spline.degree();
  data.controlPoints = spline.controlPoints();
  if (spline.isRational())
    data.weights = spline.weights();
  data.knots = spline.knots();
  return data;
}

// The spline's B-spline: of its control points when it has some, else
// through its fit points.
Handle(Geom_BSplineCurve) bsplineOfSpline(const OdDbSpline& spline) {
  return qvoda::kernelValue(Handle(Geom_BSplineCurve)(), [&] {
    if (spline.numControlPoints() > 0)
      return qvoda::bsplineOf(storedData(spline));
    return interpolation(spline);
  });
}

}  // namespace

bool OdDbSpline::curveGeometry(OdGeCurveGeometry& geometry) const {
  Handle(Geom_BSplineCurve) curve = bsplineOfSpline(*this);
  if (curve.IsNull())
    return false;
  geometry.curve = curve;
  geometry.first = curve->FirstParameter();
  geometry.last = curve->LastParameter();
  return true;
}

// Stored control data are handed out as they are. A spline with fit points alone gets the data of
// its interpolated curve. The curve is made in both cases, so data that give no curve end in
// eNotApplicable.
OdResult OdDbSpline::getNurbsData(int& degree, bool& rational, bool& closed, bool& periodic,
                                  OdGePoint3dArray& controlPoints, OdGeKnotVector& knots, OdGeDoubleArray& weights,
                                  double& controlPtTol) const {
  Handle(Geom_BSplineCurve) curve = bsplineOfSpline(*this);
  if (curve.IsNull())
    return eNotApplicable;
  qvoda::NurbsData data = numControlPoints() > 0 ? storedData(*this)
                                                 : qvoda::kernelValue(qvoda::NurbsData(), [&] {
                                                     return qvoda::nurbsDataOf(curve);
                                                   });
  degree = data.degree;
  rational = !data.weights.empty();
  closed = isClosed();
  periodic = isPeriodic();
  // The arrays may arrive filled, and append only adds to them, so each is emptied first.
  controlPoints.clear();
  for (const OdGePoint3d& p : data.controlPoints)
    controlPoints.append(p);
  knots = OdGeKnotVector();
  for (double k : data.knots)
    knots.append(k);
  weights.clear();
  for (double w : data.weights)
    weights.append(w);
  // The tolerance is the global one for equal points, not a value stored with the spline.
  controlPtTol = OdGeContext::gTol.equalPoint();
  return eOk;
}

OdResult OdDbSpline::setNurbsData(int degree, bool rational, bool closed, bool periodic,
                                  const OdGePoint3dArray& controlPoints, const OdGeKnotVector& knots,
                                  const OdGeDoubleArray& weights, double) {
  qvoda::NurbsData data;
  data.degree = degree;
  data.controlPoints.assign(controlPoints.begin(), controlPoints.end());
  if (rational)
    data.weights.assign(weights.begin(), weights.end());
  data.knots.assign(knots.asArray().begin(), knots.asArray().end());
  data.knotTolerance = knots.tolerance();
  // A trial curve is built before the first setter runs, so data that the kernel rejects leave the
  // spline unchanged.
  if (qvoda::bsplineOf(data).IsNull())
    return eInvalidInput;
  setDegree(degree);
  setRational(rational);
  setClosed(closed);
  setPeriodic(periodic);
  setControlPoints(data.controlPoints);
  setWeights(data.weights);
  setKnots(data.knots);
  // The old fit points and tangents describe the former curve, so they go once the new control
  // data are in.
  setFitPoints({});
  setFitTol(0.0);
  setFitStartTangent(OdGeVector3d());
  setFitEndTangent(OdGeVector3d());
  return eOk;
}

// The present degree is accepted as well as higher ones. Raising the degree adds poles but keeps
// the shape.
OdResult OdDbSpline::elevateDegree(int newDegree) {
  if (newDegree < degree() || newDegree > Geom_BSplineCurve::MaxDegree())
    return eInvalidInput;
  Handle(Geom_BSplineCurve) curve = bsplineOfSpline(*this);
  if (curve.IsNull())
    return eNotApplicable;
  return qvoda::kernelCall([&] {
    // IncreaseDegree edits in place, so it works on a copy. Copy returns a general geometry
    // handle, hence the cast.
    curve = Handle(Geom_BSplineCurve)::DownCast(curve->Copy());
    curve->IncreaseDegree(newDegree);
    return qvoda::setSplineFrom(*this, curve);
  });
}

OdResult OdDbSpline::reverseCurve() {
  Handle(Geom_BSplineCurve) curve = bsplineOfSpline(*this);
  if (curve.IsNull())
    return eNotApplicable;
  return qvoda::kernelCall([&] {
    curve = Handle(Geom_BSplineCurve)::DownCast(curve->Reversed());
    return qvoda::setSplineFrom(*this, curve);
  });
}

OdResult OdDbSpline::transformBy(const OdGeMatrix3d& transform) {
  // A matrix that flattens space has determinant 0 and is refused. The limit is low enough to let
  // tiny scales through: a uniform scale of 1e-50 has a determinant of 1e-150.
  if (std::fabs(transform.det()) <= 1e-300)
    return eInvalidInput;
  // Moving the control points of a NURBS curve by an affine map moves the whole curve, so degree,
  // knots and weights stay as they are. A zero tangent remains zero and so still means that none
  // is given.
  std::vector<OdGePoint3d> controls = controlPoints(), fits = fitPoints();
  for (OdGePoint3d& p : controls)
    p.transformBy(transform);
  for (OdGePoint3d& p : fits)
    p.transformBy(transform);
  OdGeVector3d start = fitStartTangent(), end = fitEndTangent();
  setControlPoints(controls);
  setFitPoints(fits);
  setFitStartTangent(start.transformBy(transform));
  setFitEndTangent(end.transformBy(transform));
  return eOk;
}

OdResult OdDbSpline::insertKnot(double param) {
  // The spline's curve is made afresh from its data (read in place, not
  // copied), then edited.
  static const std::vector<double> kUnweighted;
  Handle(Geom_BSplineCurve) curve =
      m_controlPoints.empty() ? bsplineOfSpline(*this)
                              : qvoda::bsplineOf(m_degree, m_controlPoints, m_isRational ? m_weights : kUnweighted, m_knots);
  if (curve.IsNull())
    return eNotApplicable;
  if (curve->IsPeriodic())
    curve->SetNotPeriodic();
  // A NaN would slip through both comparisons, so finiteness is tested first. The ends have a
  // slack of 1e-9: on a range of 0 to 1, 1.0000000005 passes and 1.01 does not.
  if (!std::isfinite(param) || param < curve->FirstParameter() - 1e-9 || param > curve->LastParameter() + 1e-9)
    return eInvalidInput;
  const int poles = curve->NbPoles();
  try {
    curve->InsertKnot(param, 1, 1e-9, true);
  } catch (const Standard_Failure&) {
    return eInvalidInput;
  }
  // One inserted knot must add exactly one pole, so 7 poles become 8. When the knot already has
  // its full multiplicity, such as 3 inside a cubic, the kernel adds none and the request is
  // refused.
  if (curve->NbPoles() != poles + 1)
    return eInvalidInput;
  // The curve is what it was: its new data need no check.
  qvoda::NurbsData data = qvoda::nurbsDataOf(curve);
  // Everything that can refuse the knot lies above, so the members are replaced as one set. The
  // degree is not among them, since inserting a knot does not alter it.
  assertWriteEnabled();
  m_isRational = !data.weights.empty();
  m_controlPoints = std::move(data.controlPoints);
  m_weights = std::move(data.weights);
  m_knots = std::move(data.knots);
  m_fitPoints.clear();
  m_fitTolerance = 0.0;
  m_fitStartTangent = OdGeVector3d();
  m_fitEndTangent = OdGeVector3d();
  return eOk;
}

// There are three cases. Without fit data there is nothing to purge. With fit data alone, the
// interpolated curve is first turned into control data, and setNurbsData then drops the fit data
// itself. With both, the control data already stand, so the fit data are simply cleared.
OdResult OdDbSpline::purgeFitData() {
  if (!hasFitData())
    return isNull() ? eNotApplicable : eOk;
  if (numControlPoints() == 0) {
    int degree = 0;
    bool rational = false, closed = false, periodic = false;
    OdGePoint3dArray points;
    OdGeKnotVector knots;
    OdGeDoubleArray weights;
    double tolerance = 0;
    OdResult result = getNurbsData(degree, rational, closed, periodic, points, knots, weights, tolerance);
    if (result != eOk)
      return result;
    return setNurbsData(degree, rational, closed, periodic, points, knots, weights, tolerance);
  }
  setFitPoints({});
  setFitTol(0.0);
  setFitStartTangent(OdGeVector3d());
  setFitEndTangent(OdGeVector3d());
  return eOk;
}

OdResult OdDbSpline::setType(SplineType type) {
  if (type == kControlPoints)
    return purgeFitData();
  if (hasFitData())
    return eOk;
  Handle(Geom_BSplineCurve) curve = bsplineOfSpline(*this);
  if (curve.IsNull())
    return eNotApplicable;
  // NbKnots counts distinct values, so repeated knots give one fit point. A cubic with knots
  // 0,0,0,0,1,2,2,2,2 gets three, at parameters 0, 1 and 2.
  const int count = curve->NbKnots();
  Handle(TColgp_HArray1OfPnt) through = new TColgp_HArray1OfPnt(1, count);
  Handle(TColStd_HArray1OfReal) params = new TColStd_HArray1OfReal(1, count);
  std::vector<OdGePoint3d> fits;
  for (int i = 1; i <= count; ++i) {
    const double knot = curve->Knot(i);
    through->SetValue(i, curve->Value(knot));
    params->SetValue(i, knot);
    fits.push_back(qvoda::fromPnt(curve->Value(knot)));
  }
  const gp_Vec start = curve->DN(curve->FirstParameter(), 1), end = curve->DN(curve->LastParameter(), 1);
  const bool wasClosed = isClosed();
  // A rational curve keeps its control data: no interpolation gives its
  // weights back.
  if (!curve->IsRational()) {
    try {
      // Passing the old knots as parameters keeps each fit point at its former parameter. A cubic
      // with simple inner knots comes back unchanged, because only one such spline passes through
      // those points with the given end tangents.
      GeomAPI_Interpolate interpolate(through, params, false, 1e-9);
      // The tangents are true derivatives for these parameters, so false stops the kernel from
      // rescaling them.
      interpolate.Load(start, end, false);
      interpolate.Perform();
      if (interpolate.IsDone())
        curve = interpolate.Curve();
    } catch (const Standard_Failure&) {
      // The curve keeps its own control data.
    }
  }
  OdResult result = qvoda::setSplineFrom(*this, curve);
  if (result != eOk)
    return result;
  // The closed flag was read before setSplineFrom and is put back after it. The fit data also go
  // in after that call, once the control data are in place.
  setClosed(wasClosed);
  setFitPoints(fits);
  setFitStartTangent(qvoda::fromVec(start));
  setFitEndTangent(qvoda::fromVec(end));
  return eOk;
}

void OdDbSpline::list() const {
  OdDbEntity::list();
  wchar_t text[160];
  swprintf(text, 160, L"\n  degree %d  control points %d  knots %d", degree(), numControlPoints(),
           static_cast<int>(knots().size()));
  oddbHostApplicationServices()->print(text);
  if (hasFitData()) {
    swprintf(text, 160, L"\n  fit points %d", numFitPoints());
    oddbHostApplicationServices()->print(text);
  }
  if (cvFrame())
    oddbHostApplicationServices()->print(L"\n  control frame shown");
}
