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

private:
  int m_degree;
};
