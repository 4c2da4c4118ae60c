// Knot vectors of NURBS curves, and the arrays that NURBS data travel in.
#pragma once
#include "oda/Export.h"
#include "oda/GePoint3d.h"
#include "oda/OdArray.h"

typedef OdArray<OdGePoint3d> OdGePoint3dArray;
typedef OdArray<double> OdGeDoubleArray;

// The full (flat) knot sequence; knots closer than the tolerance count as
// one knot of higher multiplicity.
class OdGeKnotVector {
public:
  explicit OdGeKnotVector(double tolerance = 1e-9) : m_tolerance(tolerance) {}
  OdGeKnotVector(const OdGeDoubleArray& knots, double tolerance = 1e-9) : m_knots(knots), m_tolerance(tolerance) {}

  int length() const { return static_cast<int>(m_knots.size()); }
  double operator[](int index) const { return m_knots[static_cast<unsigned>(index)]; }
  double tolerance() const { return m_tolerance; }
  OdGeKnotVector& append(double knot) {
    m_knots.append(knot);
    return *this;
  }
  const OdGeDoubleArray& asArray() const { return m_knots; }

private:
  OdGeDoubleArray m_knots;
  double m_tolerance;
};

// The knots of a NURBS curve (or of one direction of a surface) once the
// control point (row) at index goes: the degree drops by one when the
// remaining count no longer carries it, the first newDegree knots repeat
// the first knot and one knot is left out beside the removed point. False
// when no degree or knot list remains.
QVODA_API bool odKnotsWithoutControlPoint(const OdGeDoubleArray& knots, int degree, int count, int index,
                                          OdGeDoubleArray& newKnots, int& newDegree);
