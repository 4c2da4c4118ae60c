// A curve of the geometry library, independent of any database: what a
// curve entity hands out for geometric constructions.
#pragma once
#include <memory>

#include "oda/GePoint3d.h"

struct OdGeCurveGeometry;

class QVODA_API OdGeCurve3d {
public:
  explicit OdGeCurve3d(const OdGeCurveGeometry& geometry);
  OdGeCurve3d(const OdGeCurve3d& other);
  OdGeCurve3d& operator=(const OdGeCurve3d& other);
  ~OdGeCurve3d();

  // The parameter of the curve's point nearest to the given one.
  double paramOf(const OdGePoint3d& point, const OdGeTol& tol = OdGeContext::gTol) const;
  OdGePoint3d evalPoint(double param) const;
  const OdGeCurveGeometry& geometry() const { return *m_geometry; }

private:
  std::unique_ptr<OdGeCurveGeometry> m_geometry;
};
