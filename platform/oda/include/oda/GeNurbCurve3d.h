// A NURBS curve of the geometry library.
#pragma once
#include "oda/GeCurve3d.h"
#include "oda/GeKnotVector.h"

class QVODA_API OdGeNurbCurve3d : public OdGeCurve3d {
public:
  // The weights are used when there is one per control point; the curve
  // is none (degenerate, a point) when the data make no curve.
  OdGeNurbCurve3d(int degree, const OdGeKnotVector& knots, const OdGePoint3dArray& controlPoints,
                  const OdGeDoubleArray& weights, bool isPeriodic = false);

  int degree() const { return m_degree; }
  // Joins the end back to the start with a straight piece when they
  // differ.
  OdGeNurbCurve3d& makeClosed();
  // Appends the curve, whose start must meet this curve's end within tol,
  // making one NURBS curve of the higher degree; false (this curve as it
  // was) when they don't meet or either is none.
  bool joinWith2(const OdGeNurbCurve3d& curve, const OdGeTol& tol = OdGeContext::gTol);
  // The NURBS data; weights empty for a curve that is not rational. False
  // for a curve that is none.
  bool getDefinitionData(int& degree, bool& rational, bool& periodic, OdGeKnotVector& knots,
                         OdGePoint3dArray& controlPoints, OdGeDoubleArray& weights) const;

private:
  int m_degree;
};
