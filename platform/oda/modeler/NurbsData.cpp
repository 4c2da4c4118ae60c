#include "NurbsData.h"

#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include "CurveGeometry.h"

namespace qvoda {

Handle(Geom_BSplineCurve) bsplineOf(const NurbsData& data) {
  int poles = static_cast<int>(data.controlPoints.size());
  bool rational = !data.weights.empty();
  if (data.degree < 1 || poles < data.degree + 1 || data.knots.size() != static_cast<size_t>(poles + data.degree + 1) ||
      (rational && data.weights.size() != data.controlPoints.size()))
    return nullptr;
  std::vector<double> knots;
  std::vector<int> mults;
  for (double k : data.knots) {
    if (!knots.empty() && k < knots.back() - data.knotTolerance)
      return nullptr;
    if (!knots.empty() && k - knots.back() <= data.knotTolerance)
      ++mults.back();
    else {
      knots.push_back(k);
      mults.push_back(1);
    }
  }
  TColgp_Array1OfPnt points(1, poles);
  TColStd_Array1OfReal weights(1, poles);
  for (int i = 0; i < poles; ++i) {
    points.SetValue(i + 1, toPnt(data.controlPoints[static_cast<size_t>(i)]));
    double w = rational ? data.weights[static_cast<size_t>(i)] : 1.0;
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
  try {
    if (rational)
      return new Geom_BSplineCurve(points, weights, knotValues, multiplicities, data.degree);
    return new Geom_BSplineCurve(points, knotValues, multiplicities, data.degree);
  } catch (const Standard_Failure&) {
    return nullptr;
  }
}

NurbsData nurbsDataOf(const Handle(Geom_BSplineCurve)& made) {
  Handle(Geom_BSplineCurve) curve = made;
  // Data name the curve over its flat knots, without the modeller's
  // periodic form.
  if (curve->IsPeriodic()) {
    curve = Handle(Geom_BSplineCurve)::DownCast(made->Copy());
    curve->SetNotPeriodic();
  }
  NurbsData data;
  data.degree = curve->Degree();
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
