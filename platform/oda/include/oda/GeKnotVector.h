// Knot vectors of NURBS curves, and the arrays that NURBS data travel in.
#pragma once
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
