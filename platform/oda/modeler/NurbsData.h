// NURBS data (degree, control points, weights, flat knots) to and from the
// modeller's B-spline curves.
#pragma once
#include <Geom_BSplineCurve.hxx>

#include <vector>

#include "oda/GePoint3d.h"

namespace qvoda {

struct NurbsData {
  int degree = 3;
  std::vector<OdGePoint3d> controlPoints;
  // One per control point for a rational curve, empty otherwise.
  std::vector<double> weights;
  // The flat knot sequence: control points + degree + 1 knots.
  std::vector<double> knots;
  double knotTolerance = 1e-9;
};

// Null when the data do not make a curve (counts that don't match, knots
// that go down, weights that are not positive).
Handle(Geom_BSplineCurve) bsplineOf(const NurbsData& data);
// The same from data held elsewhere (weights empty: not rational).
Handle(Geom_BSplineCurve) bsplineOf(int degree, const std::vector<OdGePoint3d>& controlPoints,
                                    const std::vector<double>& weights, const std::vector<double>& flatKnots,
                                    double knotTolerance = 1e-9);
NurbsData nurbsDataOf(const Handle(Geom_BSplineCurve)& curve);

}  // namespace qvoda
