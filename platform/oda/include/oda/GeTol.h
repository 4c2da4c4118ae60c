// Geometric tolerances.
#pragma once
#include "oda/Export.h"

class OdGeTol {
public:
  explicit OdGeTol(double t = 1e-10) : m_point(t), m_vector(t) {}
  OdGeTol(double point, double vector) : m_point(point), m_vector(vector) {}
  double equalPoint() const { return m_point; }
  double equalVector() const { return m_vector; }

private:
  double m_point;
  double m_vector;
};

// Default arguments refer to this one shared object, so changing it affects every later comparison
// that is given no tolerance.
struct QVODA_API OdGeContext {
  static OdGeTol gTol;
};
