/*
 * Converts both ways between flat knot lists and the modeller's form, in which each distinct knot
 * carries a multiplicity. Going in, the counts are checked first, then repeated knots are folded
 * together, then the modeller's constructor has the last word; a failure at any stage gives a null
 * handle. Coming out, the curve is made non-periodic before its poles, weights and knot sequence
 * are read, so the counts satisfy the same rule that is checked on the way in.
 */
#include "NurbsData.h"

#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include "CurveGeometry.h"

namespace qvoda {

Handle(Geom_BSplineCurve) bsplineOf(const NurbsData& data) {
  return bsplineOf(data.degree, data.controlPoints, data.weights, data.knots, data.knotTolerance);
}

Handle(Geom_BSplineCurve) bsplineOf(int degree, const std::vector<OdGePoint3d>& controlPoints,
                                    const std::vector<double>& weightList, const std::vector<double>& flatKnots,
                                    double knotTolerance) {
  int poles = static_cast<int>(controlPoints.size());
  bool rational = !weightList.empty();
  // A cubic with 4 control points needs 4 + 3 + 1 = 8 flat knots; any other count is refused
  // before the arrays are sized from it.
  if (degree < 1 || poles < degree + 1 || flatKnots.size() != static_cast<size_t>(poles + degree + 1) ||
      (rational && weightList.size() != controlPoints.size()))
    return nullptr;
  std::vector<double> knots;
  std::vector<int> mults;
  knots.reserve(flatKnots.size());
  mults.reserve(flatKnots.size());
  for (double k : flatKnots) {
    if (!knots.empty() && k < knots.back() - knotTolerance)
      return nullptr;
    // Each knot is compared with the first one of its group, whose value is kept. With degree 3,
    // the flat knots 0 0 0 0 1 1 1 1 become knots 0, 1 with multiplicities 4, 4.
    if (!knots.empty() && k - knots.back() <= knotTolerance)
      ++mults.back();
    else {
      knots.push_back(k);
      mults.push_back(1);
    }
  }
  TColgp_Array1OfPnt points(1, poles);
  for (int i = 0; i < poles; ++i)
    points.SetValue(i + 1, toPnt(controlPoints[static_cast<size_t>(i)]));
  // Weights only for a rational curve: a plain one needs none.
  TColStd_Array1OfReal weights(1, rational ? poles : 1);
  for (int i = 0; rational && i < poles; ++i) {
    const double w = weightList[static_cast<size_t>(i)];
    // Written as a negation so that a NaN weight is refused too.
    if (!(w > 0))
      return nullptr;
    weights.SetValue(i + 1, w);
  }
  TColStd_Array1OfReal knotValues(1, static_cast<int>(knots.size()));
  TColStd_Array1OfInteger multiplicities(1, static_cast<int>(knots.size()));
  for (size_t i = 0; i < knots.size(); ++i) {
    knotValues.SetValue(static_cast<int>(i) + 1, knots[i]);
    multiplicities.SetValue(static_cast<int>(i) + 1, mults[i]);
  }
  // The constructor throws on data the checks above let through, such as an inner knot repeated
  // more often than the degree allows.
  try {
    if (rational)
      return new Geom_BSplineCurve(points, weights, knotValues, multiplicities, degree);
    return new Geom_BSplineCurve(points, knotValues, multiplicities, degree);
  } catch (const Standard_Failure&) {
    return nullptr;
  }
}

NurbsData nurbsDataOf(const Handle(Geom_BSplineCurve)& made) {
  Handle(Geom_BSplineCurve) curve = made;
  // Data name the curve over its flat knots, without the modeller's
  // periodic form.
  if (curve->IsPeriodic()) {
    // SetNotPeriodic changes the curve in place, so it works on a copy and the caller's curve
    // stays periodic.
    curve = Handle(Geom_BSplineCurve)::DownCast(made->Copy());
    curve->SetNotPeriodic();
  }
  NurbsData data;
  data.degree = curve->Degree();
  data.controlPoints.reserve(static_cast<size_t>(curve->NbPoles()));
  if (curve->IsRational())
    data.weights.reserve(static_cast<size_t>(curve->NbPoles()));
  data.knots.reserve(static_cast<size_t>(curve->NbPoles() + curve->Degree() + 1));
  for (int i = 1; i <= curve->NbPoles(); ++i) {
    data.controlPoints.push_back(fromPnt(curve->Pole(i)));
    if (curve->IsRational())
      data.weights.push_back(curve->Weight(i));
  }
  const TColStd_Array1OfReal& flat = curve->KnotSequence();
  for (int i = flat.Lower(); i <= flat.Upper(); ++i)
    data.knots.push_back(flat.Value(i));
  return data;
}

}  // namespace qvoda
